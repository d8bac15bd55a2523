// Packs one bundle description into a bundle file at build time, carrying the models it names from
// MODELS and the sounds and films from CLIPS: tarvena_bundle_packer SOURCE OUT [MODELS [CLIPS]].
#include <cstdio>
#include <string>

#include "platform/bundle/BundlePacker.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr,
                     "usage: tarvena_bundle_packer SOURCE.json OUT.bundle [MODELS_FOLDER [CLIPS_FOLDER]]\n");
        return 2;
    }
    if (auto packed =
            runtime::packBundleFile(argv[1], argv[2], argc >= 4 ? argv[3] : "", argc == 5 ? argv[4] : "");
        !packed) {
        std::fprintf(stderr, "tarvena_bundle_packer: %s\n", packed.error().message.c_str());
        return 1;
    }
    return 0;
}
