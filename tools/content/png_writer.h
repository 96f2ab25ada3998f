#pragma once

#include <string>

// Writes a PNG that cairo encoded again, with the same pixels, without row filters and at the
// strongest compression: the game decodes such a picture about three times faster (cairo's
// filters cost the decoder most of its work: the start screen's 103 M instructions to decode,
// 32 M so), and it is smaller too. False, leaving nothing at the path, on any failure.
bool writeUnfilteredPng(const std::string& encoded, const std::string& path);
