// Where a shader source's shared text goes: the GLSL back end compiles each stage as the text outside every stage
// block followed by the stage's block, and the variants' keywords are defined after each block's version line.
#pragma once
#include <string>

// The source with the text outside its stage blocks ("#ifdef VERTEX" ... "#endif" and the other stage names) moved
// into each block, right after the block's version line, when that text holds code (not only comments and blank
// lines) and no version line of its own. Left outside, such code would stand before every stage's version line, which
// OpenGL ES refuses, and before the variant's keyword definitions, so an "#ifdef" or "#if" on a keyword there would
// never be taken. Any other source (no stage block, an unterminated one, a version line outside) is returned as it is.
std::string MoveSharedTextIntoStages(const std::string& source);
// Whether the text holds anything but white space, line comments and block comments.
bool GlslTextHoldsCode(const std::string& text);
