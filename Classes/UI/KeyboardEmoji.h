// The keyboard's refusal of emoji: typed text is walked by composed character sequences, and one emoji sequence
// refuses the whole replacement. Any UTF-16 is taken (unpaired surrogates included); nothing past `count` is read.
#pragma once

#include <cstddef>

bool ReplacementHoldsEmoji(const char16_t* units, size_t count);
// The length in units of the composed sequence that starts at `start` (at least 1, never past `count`).
size_t ComposedSequenceLength(const char16_t* units, size_t count, size_t start);
// Whether one composed sequence is an emoji.
bool SequenceIsEmoji(const char16_t* units, size_t length);
