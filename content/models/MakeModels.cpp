// Writes the app's own models, one binary glTF file each, built from simple solids in code. The
// build runs it into <build>/models, from where the app reads them and the bundles carry them:
//   tarvena_model_maker assets/stamps scenes/SkiScene.scene.json OUT_FOLDER
#include <cstdio>
#include <filesystem>

#include "content/models/ModelList.h"
#include "platform/image/PngEncoder.h"

namespace content {

void addPainted(ModelList& list, std::string file, MeshBuilder mesh) {
    Look look;
    look.png = runtime::PngEncoder::encode(mesh.palette());
    list.push_back({std::move(file), std::move(mesh), std::move(look)});
}

}  // namespace content

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tarvena_model_maker STAMPS_FOLDER SKI_SCENE OUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[3];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    content::ModelList models;
    content::addMoonModels(models);
    content::addStampModels(models, argv[1]);
    content::addBuildingModels(models);
    content::addScreenModels(models);
    // The stamps' content is built as seen from +z, +x to the right; the app's scenes put the
    // person looking at a stamp at -z (the design's foot) in a left-handed frame, +x still to the
    // right. Mirrored front to back, each model shows that person what it was built to show, its
    // films and designs reading the right way round. The ski course is laid out in its own scene.
    for (auto& m : models) m.mesh.mirrorZ();
    content::addSkiModels(models, argv[2]);
    for (const auto& m : models) {
        const std::string name = std::filesystem::path(m.file).stem().string();
        if (!content::GlbWriter::write(out / m.file, name, m.mesh, m.look)) return 1;
    }
    return 0;
}
