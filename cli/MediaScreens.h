#pragma once
#include <filesystem>

#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace tarvena {

// Gives the world's video screens their films from the media folder (assets/), for a run that
// draws pictures: loads the media module. Why a film cannot be shown goes to standard error.
runtime::Result<void> provideFilms(runtime::World& world, const std::filesystem::path& mediaFolder);

}  // namespace tarvena
