// The hex tiles' connection patterns as content: six characters '0' or '1', one per HexDirection (Up, UpRight,
// DownRight, Down, DownLeft, UpLeft), '1' for a connection. A pattern's class is the set of patterns it becomes under
// turns; the generator can make a tile of any non-empty connection set, so the game's pattern asset must hold exactly
// one pattern of each of the 13 non-empty classes. Checked on the source, so errors name the line of the pattern.
#pragma once
#include "Tools/ContentBuilder/ObjectText.h"

#include <string>
#include <vector>

constexpr const char kConnectionsContainerClass[] = "Game.ConnectionsContainer";
constexpr int kHexDirectionCount = 6;

// Six characters, each '0' or '1'.
bool IsPatternText(const std::string& text);
// The pattern turned one direction clockwise: the connection at k moves to (k + 1) mod 6.
std::string RotatePatternText(const std::string& pattern);
// The class of a pattern, named by its smallest text over the six turns.
std::string PatternClass(const std::string& pattern);
// The 13 non-empty classes, in text order of their names.
std::vector<std::string> NonEmptyPatternClasses();

// An asset block of the pattern class: a "patterns" list of records, each with a "pattern" text of a non-empty class,
// no two of one class, every class present. False with `line` and `error` set at the first fault.
bool CheckConnectionPatternBlock(const TextBlock& block, int& line, std::string& error);
