#pragma once
// Kind codes of the entries the program shows, and their display names.
#include <cstdint>
#include <string>

constexpr int16_t KIND_NONCABINET = 0;
constexpr int16_t KIND_EMAIL = 1;
constexpr int16_t KIND_FORUM_MESSAGE = 2;
constexpr int16_t KIND_FORUM_THREAD = 3;
constexpr int16_t KIND_INFOPLEX = 4;
constexpr int16_t KIND_ARTICLE = 5;
constexpr int16_t KIND_ENS_STORY = 6;
constexpr int16_t KIND_DIRECTORY = 10;
constexpr int16_t KIND_FOLDER = 11;
constexpr int16_t KIND_UNREADABLE = 12;
constexpr int16_t KIND_PARENT = 13;

std::string KindName(int16_t kind);
