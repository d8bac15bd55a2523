#pragma once
#include <filesystem>

namespace tarvena {

// Where the program finds its packaged files (scenes, assets, scenarios, packed bundles) and the
// modules it loads for one command only (the printed sheet, the window, the sound device).
//
// They sit beside the program as an install lays them out: PREFIX/bin/tarvena with
// PREFIX/share/tarvena and PREFIX/lib/tarvena/modules. The nearest folder above the program that holds
// them is PREFIX, so a copied install works wherever it is put. The build tree is laid out the
// same way (its share/tarvena links to the source tree and the packed bundles), so the program
// and the tests find them there too. TARVENA_HOME names another folder of scenes, assets and
// scenarios (a source tree), TARVENA_CONTENT another folder of packed bundles, TARVENA_MODELS
// another folder of the app's models.
struct InstallPaths {
    std::filesystem::path scenes, streamingAssets, scenarios, content, stamps, modules, models;
    static InstallPaths detect();
};

}  // namespace tarvena
