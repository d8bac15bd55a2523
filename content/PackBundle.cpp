// Packs one bundle description into a bundle file at build time, carrying the models it names from
// MODELS: tarvena_bundle_packer SOURCE OUT [MODELS].
#include <cstdio>
#include <string>

#include "platform/bundle/BundlePacker.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: tarvena_bundle_packer SOURCE.json OUT.bundle [MODELS_FOLDER]\n");
        return 2;
    }
    if (auto packed = runtime::packBundleFile(argv[1], argv[2], argc == 4 ? argv[3] : ""); !packed) {
        std::fprintf(stderr, "tarvena_bundle_packer: %s\n", packed.error().message.c_str());
        return 1;
    }
    return 0;
}
