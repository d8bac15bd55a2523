// Packs one bundle description into a bundle file at build time: tarvena_bundle_packer SOURCE OUT.
#include <cstdio>
#include <string>

#include "platform/bundle/BundlePacker.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_bundle_packer SOURCE.json OUT.bundle\n");
        return 2;
    }
    if (auto packed = runtime::packBundleFile(argv[1], argv[2]); !packed) {
        std::fprintf(stderr, "tarvena_bundle_packer: %s\n", packed.error().message.c_str());
        return 1;
    }
    return 0;
}
