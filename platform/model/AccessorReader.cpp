/*
 * Turns glTF accessors into plain vectors of floats or indices. locate does the bounds work: it
 * follows accessor, view and buffer in turn and yields a pointer, a stride and a count that stay
 * inside the buffer. floats and indices walk that range and copy the values out, while vec3s and
 * vec2s regroup what floats returns. The pointer leads into the model's own buffer, so it holds
 * only while the model is alive and unchanged.
 */
#include "platform/model/AccessorReader.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <cstring>

namespace runtime {

namespace {

// Zero marks a component type that is not read, signed integers among them; locate turns it into
// an error.
std::size_t componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The zero never reaches the size arithmetic: locate is asked for scalars, vec2 or vec3 here and
// refuses an accessor of another type.
std::size_t componentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

// The order matters: an index is tested before it subscripts, and the view is proved to lie in its
// buffer before the accessor is measured against the view.
Result<AccessorReader::Elements> AccessorReader::locate(int index, int type, std::size_t maxCount) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size())
        return Error{fmt::format("accessor {} does not exist", index)};
    const auto& a = model_.accessors[static_cast<std::size_t>(index)];
    const std::string what = fmt::format("accessor {}", index);
    if (a.type != type) return Error{what + " has the wrong type"};
    const std::size_t bytes = componentBytes(a.componentType);
    if (bytes == 0) return Error{what + " has a component type this reader does not read"};
    if (a.count > maxCount)
        return Error{fmt::format("{} holds {} elements, more than {}", what, a.count, maxCount)};
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size())
        return Error{what + " names no buffer view"};
    const auto& view = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size())
        return Error{what + ": its view names no buffer"};
    const auto& buffer = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Subtracting after the first test avoids a sum of two file values that could wrap. With a
    // 100-byte buffer and an offset of 80, a length of 21 is refused.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return Error{what + ": its view reaches past the end of its buffer"};
    const std::size_t element = bytes * componentsOf(type);
    // A stride of 0 means tightly packed, so vec3 floats then lie 12 bytes apart.
    const std::size_t stride = view.byteStride == 0 ? element : view.byteStride;
    // A wider stride allows interleaved attributes, a narrower one would make elements overlap.
    // 252 is the largest stride glTF permits.
    if (stride < element || stride > 252)
        return Error{what + ": the view's stride does not fit its elements"};
    // count is bounded above, so the product cannot overflow.
    if (a.byteOffset > view.byteLength ||
        (a.count > 0 && stride * (a.count - 1) + element > view.byteLength - a.byteOffset))
        return Error{what + " reaches past the end of its view"};
    // The range ends with the last element's own bytes, not a full stride: three float vec3s at
    // stride 16 need 2 * 16 + 12 = 44 bytes.
    return Elements{buffer.data() + view.byteOffset + a.byteOffset, stride, a.count, a.componentType};
}

// N must be the number of components in `type`, because locate measures elements by type while the
// copy takes N floats.
template <int N>
Result<std::vector<float>> AccessorReader::floats(int index, int type, std::size_t maxCount) const {
    auto e = locate(index, type, maxCount);
    if (!e) return e.error();
    if (e->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        return Error{fmt::format("accessor {} must hold floats", index)};
    std::vector<float> out(e->count * N);
    for (std::size_t i = 0; i < e->count; ++i) {
        // Copied bytewise, since nothing here establishes that the address is aligned for a float.
        std::memcpy(&out[i * N], e->first + i * e->stride, sizeof(float) * N);
        // The negated comparison also catches NaN, for which <= is false.
        for (int c = 0; c < N; ++c)
            if (!(std::fabs(out[i * N + static_cast<std::size_t>(c)]) <= 1e6f))
                return Error{
                    fmt::format("accessor {} holds a value that is not finite or beyond 1e6", index)};
    }
    return out;
}

Result<std::vector<glm::vec3>> AccessorReader::vec3s(int index, std::size_t maxCount) const {
    auto f = floats<3>(index, TINYGLTF_TYPE_VEC3, maxCount);
    if (!f) return f.error();
    std::vector<glm::vec3> out(f->size() / 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {(*f)[3 * i], (*f)[3 * i + 1], (*f)[3 * i + 2]};
    return out;
}

Result<std::vector<glm::vec2>> AccessorReader::vec2s(int index, std::size_t maxCount) const {
    auto f = floats<2>(index, TINYGLTF_TYPE_VEC2, maxCount);
    if (!f) return f.error();
    std::vector<glm::vec2> out(f->size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {(*f)[2 * i], (*f)[2 * i + 1]};
    return out;
}

Result<std::vector<std::uint32_t>> AccessorReader::indices(int index, std::size_t maxCount) const {
    auto e = locate(index, TINYGLTF_TYPE_SCALAR, maxCount);
    if (!e) return e.error();
    if (e->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
        return Error{fmt::format("accessor {} must hold unsigned integers", index)};
    std::vector<std::uint32_t> out(e->count);
    for (std::size_t i = 0; i < e->count; ++i) {
        const std::uint8_t* p = e->first + i * e->stride;
        if (e->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            out[i] = *p;
        } else if (e->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            out[i] = v;
        } else {
            // Floats were refused above and the two narrower types are handled, so this is a
            // 32-bit value.
            std::memcpy(&out[i], p, sizeof out[i]);
        }
    }
    return out;
}

}  // namespace runtime
