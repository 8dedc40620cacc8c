// JPEG files for tests: pictures made in a test, and pictures the build made.
#pragma once

#include "common/testenv.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

// Compresses width x height pixels of pixelFormat (grey or RGB) at full quality.
inline std::vector<unsigned char> compressJpeg(const std::vector<unsigned char>& pixels, int width,
                                               int height, int pixelFormat)
{
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int subsampling = pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_444;
    const int status = tjCompress2(encoder, pixels.data(), width, 0, height, pixelFormat, &jpeg,
                                   &size, subsampling, 100, 0);
    EXPECT_EQ(status, 0) << tjGetErrorStr2(encoder);
    std::vector<unsigned char> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return bytes;
}

struct DecodedJpeg {
    int width = 0;
    int height = 0;
    bool colour = false;
    std::vector<unsigned char> rgb;  // empty when the file is missing or not a JPEG
};

inline DecodedJpeg decodeJpegFile(const std::string& path)
{
    DecodedJpeg picture;
    const std::vector<unsigned char> bytes = readWholeFile(path);
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0;
    int colourspace = 0;
    if (decoder && !bytes.empty() &&
        tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &picture.width, &picture.height,
                            &subsampling, &colourspace) == 0) {
        picture.colour = colourspace != TJCS_GRAY;
        picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        if (tjDecompress2(decoder, bytes.data(), bytes.size(), picture.rgb.data(), picture.width, 0,
                          picture.height, TJPF_RGB, 0) != 0)
            picture.rgb.clear();
    }
    if (decoder)
        tjDestroy(decoder);
    return picture;
}
