#pragma once
#include <filesystem>
#include <glm/vec3.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace runtime {
class SceneObject;
}

namespace tarvena {

// The box in the world that holds what is shown under an object: the vertices of every enabled
// renderer's mesh in an active object, by its world transform.
struct ShownBox {
    glm::vec3 lowest, highest;
    glm::vec3 centre() const { return (lowest + highest) * 0.5f; }
};
std::optional<ShownBox> shownBox(const runtime::SceneObject& root);

// One experience drawn at its telling moment, and the same view just before its stamp was found
// (for the ski run: the course before the start), so a caller can tell what the content adds.
struct ExperienceShot {
    std::string name;  // "moon", "cathedral", ... "ski"
    runtime::Picture before;
    runtime::Picture shot;
};

// Plays each experience in a fresh app of the offline build (its data in `data`, emptied before
// each), with the app's models and films, and draws it `side` pixels square from a camera placed
// as a person holds the phone over the stamp, near enough that the content fills the picture.
runtime::Result<std::vector<ExperienceShot>> shootExperiences(const std::filesystem::path& data, int side);

// The shots in rows of `columns`, each `side` pixels square, on white.
runtime::Picture layOutContactSheet(const std::vector<ExperienceShot>& shots, int side, int columns);

// `tarvena contact-sheet OUT.png`: every experience on one PNG picture. Returns the exit status.
int writeContactSheet(const std::filesystem::path& out, std::ostream& err);

}  // namespace tarvena
