#pragma once
// The order that the descending bubble sort (swapping equal keys too) gives, found without its
// n(n-1)/2 steps. Keys come as dense ranks: equal keys equal ranks, a larger key a larger rank.
#include <cstdint>
#include <vector>

#include "platform/DoEvents.h"

// result[i] is the position before the sort of the record that ends at position i.
std::vector<uint32_t> DescendingBubbleOrder(const std::vector<uint32_t>& ranks, platform::EventTurns& turns);
