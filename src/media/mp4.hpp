#pragma once
// Just enough of the ISO base media file format to learn a movie's duration
// and its tracks' kinds and picture sizes, reading boxes through a small
// buffer and skipping the media data.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "framework/result.hpp"

namespace belvaren::media::mp4 {

struct Track {
  std::array<char, 4> handler{};  // "vide", "soun", ...; zeros when the track has none
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

struct Movie {
  std::uint32_t timescale = 0;  // units per second
  std::uint64_t duration = 0;   // in timescale units
  std::vector<Track> tracks;
};

// Reads the box structure of an open file of `size` bytes. Every length is
// checked against its container; nothing is allocated from a length read.
Result<Movie> read_header(int fd, std::uint64_t size);

}  // namespace belvaren::media::mp4
