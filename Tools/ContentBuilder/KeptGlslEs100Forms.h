// GlslEs100Form's answers kept between the builder's runs (ProgramResultCache.h, so only the program build that made
// them reads them): every bundle build and every test build of a content copy gives the same shader variants the same
// forms, and making them is much of a build's time. A variant text is found by the whole text.
#pragma once
#include <string>

// GlslEs100Form's answer for the text: the kept one when this program made it before.
bool KeptGlslEs100Form(const std::string& es300, std::string& es100, std::string& reason);
// Keeps the answers made since the program started, with those it found; nothing when every one was found.
void StoreKeptGlslEs100Forms();
