#pragma once
#include <string>

namespace runtime {
class World;
}

namespace tarvena {

// A web page the app opens. The address is a stored text setting under `key`, so the operator (or
// a scenario) can move it; without one the app opens `fallback`.
struct LinkAddress {
    const char* key;
    const char* fallback;
};

// The operator's pages, Spanish versions.
inline constexpr LinkAddress kEnlaceFilatelia{"EnlaceFilatelia", "https://www.tarvena.example/es/filatelia"};
inline constexpr LinkAddress kEnlaceTarvena{"EnlaceTarvena", "https://www.tarvena.example/es/"};
inline constexpr LinkAddress kEnlaceApp{"EnlaceApp", "https://www.tarvena.example/es/app-sellos-ra"};
// The cartoonist's video page.
inline constexpr LinkAddress kEnlaceMirtel{"EnlaceMirtel", "https://video.example/watch?v=tarvena-mirtel"};
// The app's pages in the two stores, and the iPhone store's front page.
inline constexpr LinkAddress kEnlaceStoreAndroid{
    "EnlaceStoreAndroid", "https://play.store.example/apps/details?id=example.tarvena.sellos"};
inline constexpr LinkAddress kEnlaceStoreIphone{
    "EnlaceStoreIphone", "https://apps.store.example/es/app/tarvena-sellos/id1000000001"};
inline constexpr LinkAddress kEnlaceStoreIphoneGeneral{"EnlaceStoreIphoneGeneral",
                                                       "https://apps.store.example/es/"};

std::string linkAddress(runtime::World& world, const LinkAddress& link);
// Opens the link's address in the system browser; false when it was refused or could not be opened.
bool openLink(runtime::World& world, const LinkAddress& link);

}  // namespace tarvena
