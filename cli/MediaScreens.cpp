/*
 * Shares the process's media codecs with a FilmFrames source and registers it as the world's
 * VideoFrameSource; if the codecs cannot be had, their error is returned and the world is left as
 * it was.
 */
#include "cli/MediaScreens.h"

#include <iostream>

#include "platform/core/Trace.h"
#include "platform/media/FilmFrames.h"
#include "platform/media/MediaLibrary.h"

namespace tarvena {

runtime::Result<void> provideFilms(runtime::World& world, const std::filesystem::path& mediaFolder) {
    auto codecs = runtime::MediaLibrary::codecs();
    if (!codecs) return codecs.error();
    world.provide<runtime::render::VideoFrameSource>(std::make_shared<runtime::FilmFrames>(
        **codecs, mediaFolder,
        [](const std::string& why) { std::cerr << "tarvena: " << runtime::Trace::printable(why) << "\n"; }));
    return {};
}

}  // namespace tarvena
