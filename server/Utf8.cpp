/*
 * Checks text in one forward pass, taking the sequence length from the lead byte and narrowing the
 * second byte's range where needed. Empty text is valid.
 */
#include "server/Utf8.h"

#include <cstdint>

namespace tarvena {

bool isValidUtf8(std::string_view text) {
    const auto* byte = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* end = byte + text.size();
    while (byte < end) {
        const std::uint8_t lead = *byte;
        if (lead < 0x80) {
            ++byte;
            continue;
        }
        int length;
        std::uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return false;
        }
        // The length test comes first so that a truncated sequence is not read past its end. E0 80
        // 80 fails here because 80 is below A0.
        if (end - byte < length || byte[1] < low || byte[1] > high) return false;
        for (int i = 2; i < length; ++i) {
            // Later bytes need only the plain continuation form, 80 to BF.
            if ((byte[i] & 0xC0) != 0x80) return false;
        }
        byte += length;
    }
    return true;
}

}  // namespace tarvena
