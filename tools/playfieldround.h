// What the playfield and shot commands share: the seed argument, the data they need, one
// round's planets generated as the game generates them, and the world written as a picture.
#pragma once

#include <cstdint>
#include <string>

// A decimal number from 0 to 4294967295, nothing else.
bool parseSeed(const char* text, uint32_t* seed);
// Whether the data folder holds what the generator reads; says what is missing otherwise,
// naming the command.
bool playfieldDataComplete(const char* command);
// A cleared world as the draw target, the generator seeded with seed, the planets made.
void generateRoundPlayfield(uint32_t seed);
// The world through "combined.pal"; says why it failed otherwise.
bool writeWorldPng(const char* command, const std::string& path);
// Frees the planets and the world.
void freeRoundPlayfield();
