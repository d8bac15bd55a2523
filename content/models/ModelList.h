#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "content/models/GlbWriter.h"
#include "content/models/MeshBuilder.h"

namespace content {

// One model to write: its file name among the app's models, its solids and its look.
struct MadeModel {
    std::string file;
    MeshBuilder mesh;
    Look look;
};

// The models of each experience, appended in a fixed order. Sizes are in the scene's units: a
// printed stamp of 40 by 30 dataset units spans 0.4 by 0.3 of the stamp's xz plane, +y out of it.
// `stamps` is the folder of the printed designs (assets/stamps), which picture models show. A
// stamp's content is built as a person at +z sees it; the maker mirrors it into the app's frame.
using ModelList = std::vector<MadeModel>;
void addMoonModels(ModelList& list);
void addStampModels(ModelList& list, const std::filesystem::path& stamps);
void addBuildingModels(ModelList& list);
void addScreenModels(ModelList& list);
void addSkiModels(ModelList& list, const std::filesystem::path& skiScene);

// Adds a model painted from its palette (its look is the palette as its texture).
void addPainted(ModelList& list, std::string file, MeshBuilder mesh);

}  // namespace content
