// A scratch archive for the shape and palette loaders, whose failures end the program with a
// message box: headless, so the box is printed instead of waiting for a click.
#pragma once

#include "common/scratcharchive.h"
#include "platform/headless.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class ArchiveTest : public ScratchArchiveTest {
protected:
    void SetUp() override
    {
        ScratchArchiveTest::SetUp();
        setHeadlessMode(true);
    }

    void TearDown() override
    {
        ScratchArchiveTest::TearDown();
        setHeadlessMode(false);
    }

    static void putInt32(unsigned char* at, int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; i++)
            at[i] = static_cast<unsigned char>(bits >> (8 * i));
    }

    static Bytes shapeFile(int32_t width, int32_t height, const Bytes& pixels)
    {
        Bytes bytes(8 + pixels.size());
        putInt32(bytes.data(), width);
        putInt32(bytes.data() + 4, height);
        std::copy(pixels.begin(), pixels.end(), bytes.begin() + 8);
        return bytes;
    }

    static Bytes text(const std::string& value) { return Bytes(value.begin(), value.end()); }
};
