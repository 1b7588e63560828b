/*
 * Walks the nested boxes of an MP4 file through a file descriptor and gathers the movie's time
 * scale, duration and tracks. The top-level scan goes from box to box until it finds the movie
 * box, then descends through its tracks to their media and sample descriptions. Each box header is
 * checked against the end of its container before its content is visited, and skipping a box means
 * only moving the position, so media data is not read through. One buffered reader serves every
 * level. A failure inside the movie box fails the whole call, while damage after that box is
 * ignored.
 */
#include "media/mp4.hpp"

#include "lib/os_error.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace belvaren::media::mp4 {

namespace {

// Positional reads through one 8 KiB buffer.
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}

  // Copies in pieces, refilling whenever `pos` leaves the buffered window. With bytes 0 to 8191
  // buffered, 16 bytes at 8190 take 2 from the buffer, refill at 8192 and take the other 14. At
  // first `len_` is 0, so the first read always fills.
  bool read(std::uint64_t pos, void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    while (n > 0) {
      if (pos < start_ || pos >= start_ + len_) {
        if (!fill(pos)) return false;
      }
      std::size_t off = static_cast<std::size_t>(pos - start_);
      std::size_t take = std::min(n, len_ - off);
      std::memcpy(out, buf_ + off, take);
      out += take;
      pos += take;
      n -= take;
    }
    return true;
  }

  std::string failure() const { return failure_; }

 private:
  bool fill(std::uint64_t pos) {
    ssize_t got;
    do {
      got = ::pread(fd_, buf_, sizeof buf_, static_cast<off_t>(pos));
    } while (got < 0 && errno == EINTR);
    // Zero bytes counts as a failure too: callers ask only for ranges inside the given file size,
    // so the file must have become shorter than that.
    if (got <= 0) {
      failure_ = got < 0 ? errno_message(errno) : "unexpected end of file";
      return false;
    }
    start_ = pos;
    len_ = static_cast<std::size_t>(got);
    return true;
  }

  int fd_;
  std::uint8_t buf_[8192];
  std::uint64_t start_ = 0;
  std::size_t len_ = 0;
  std::string failure_;
};

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t be64(const std::uint8_t* p) {
  return (std::uint64_t(be32(p)) << 32) | be32(p + 4);
}
std::uint16_t be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

struct Box {
  char type[4];
  std::uint64_t start;    // first byte of the header
  std::uint64_t content;  // first byte after the header
  std::uint64_t end;      // one past the last byte
  // `type` has no terminating zero, so exactly four bytes are compared and `t` must have at least
  // four.
  bool is(const char* t) const { return std::memcmp(type, t, 4) == 0; }
  std::uint64_t content_size() const { return end - content; }
};

class Parser {
 public:
  Parser(int fd) : in_(fd) {}

  Result<Movie> run(std::uint64_t size) {
    std::uint64_t pos = 0;
    std::optional<Movie> movie;
    while (pos < size) {
      auto box = header(pos, size);
      if (!box) {
        // Once a movie is held, a bad header only ends the scan. Before that it is the error
        // returned.
        if (movie) break;  // trailing damage after a complete movie box
        return std::move(box).take_error();
      }
      // The first movie box wins; later ones are skipped by their size.
      if (box->is("moov") && !movie) {
        auto m = moov(*box);
        if (!m) return m;
        movie = std::move(m).value();
      }
      pos = box->end;
    }
    if (!movie) return err("no movie box");
    return *std::move(movie);
  }

 private:
  // Reads the header at `pos` of a box that must end by `limit`. Callers keep `pos` below `limit`,
  // so `limit - pos` cannot wrap.
  Result<Box> header(std::uint64_t pos, std::uint64_t limit) {
    if (limit - pos < 8) return err("truncated box header at " + std::to_string(pos));
    std::uint8_t h[16];
    if (!in_.read(pos, h, 8)) return err(in_.failure());
    Box box{};
    std::memcpy(box.type, h + 4, 4);
    box.start = pos;
    std::uint64_t size = be32(h);
    std::uint64_t head = 8;
    // A 32-bit size of 1 means the real size follows the type as 64 bits, which makes the header
    // 16 bytes long.
    if (size == 1) {
      if (limit - pos < 16) return err("truncated box header at " + std::to_string(pos));
      if (!in_.read(pos + 8, h + 8, 8)) return err(in_.failure());
      size = be64(h + 8);
      head = 16;
    } else if (size == 0) {
      size = limit - pos;  // runs to the end of its container
    }
    // This also guarantees progress: every accepted box ends at least 8 bytes after `pos`, so the
    // loops that continue at its end cannot stand still.
    if (size < head) return err("box size smaller than its header at " + std::to_string(pos));
    // Compared by subtraction because `pos + size` could wrap with a 64-bit size taken from the
    // file.
    if (size > limit - pos) return err("box extends past its container at " + std::to_string(pos));
    box.content = pos + head;
    box.end = pos + size;
    return box;
  }

  // Visits the child boxes of `parent`, starting `skip` bytes into its content.
  template <class F>
  Status children(const Box& parent, std::uint64_t skip, F&& visit) {
    if (parent.content_size() < skip) return err("box too small");
    std::uint64_t pos = parent.content + skip;
    while (pos < parent.end) {
      auto child = header(pos, parent.end);
      if (!child) return std::move(child).take_error();
      auto s = visit(*child);
      if (!s) return s;
      pos = child->end;
    }
    return ok_status();
  }

  // Copies `n` bytes at `offset` within the box's content, refusing a range that would run into
  // the next box.
  Status bytes(const Box& box, std::uint64_t offset, void* dst, std::size_t n) {
    if (box.content_size() < offset + n) return err("box too small");
    if (!in_.read(box.content + offset, dst, n)) return err(in_.failure());
    return ok_status();
  }

  Result<Movie> moov(const Box& moov_box) {
    Movie movie;
    bool have_mvhd = false;
    auto s = children(moov_box, 0, [&](const Box& b) -> Status {
      if (b.is("mvhd") && !have_mvhd) {
        std::uint8_t v[32];
        if (auto r = bytes(b, 0, v, 1); !r) return r;
        // The first content byte is the version. Version 1 stores its two timestamps and the
        // duration as 64 bits, which moves the time scale from offset 12 to 20 and the duration
        // from 16 to 24.
        if (v[0] == 1) {
          if (auto r = bytes(b, 0, v, 32); !r) return r;
          movie.timescale = be32(v + 20);
          movie.duration = be64(v + 24);
        } else if (v[0] == 0) {
          if (auto r = bytes(b, 0, v, 20); !r) return r;
          movie.timescale = be32(v + 12);
          movie.duration = be32(v + 16);
        } else {
          return err("unknown movie header version");
        }
        have_mvhd = true;
      } else if (b.is("trak")) {
        auto t = trak(b);
        if (!t) return std::move(t).take_error();
        movie.tracks.push_back(t.value());
      }
      return ok_status();
    });
    if (!s) return std::move(s).take_error();
    if (!have_mvhd) return err("no movie header");
    return movie;
  }

  Result<Track> trak(const Box& trak_box) {
    Track track;
    // Both sizes are kept until every child has been seen, because the choice between them must
    // not depend on the order of the boxes.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> header_size, entry_size;
    auto s = children(trak_box, 0, [&](const Box& b) -> Status {
      if (b.is("tkhd")) {
        std::uint8_t v[1];
        if (auto r = bytes(b, 0, v, 1); !r) return r;
        // The picture size is the last pair of fields in the track header; the wider times of
        // version 1 push it back by 12 bytes.
        std::uint64_t at = v[0] == 1 ? 88 : 76;
        std::uint8_t wh[8];
        if (auto r = bytes(b, at, wh, 8); !r) return r;
        // Width and height are 16.16 fixed point, so the shift keeps the whole pixels: 0x07800000
        // becomes 1920.
        header_size = {static_cast<std::uint16_t>(be32(wh) >> 16), static_cast<std::uint16_t>(be32(wh + 4) >> 16)};
      } else if (b.is("mdia")) {
        return mdia(b, track, entry_size);
      }
      return ok_status();
    });
    if (!s) return std::move(s).take_error();
    // The size coded in the sample entry is preferred to the track header's display size. With
    // neither, the track stays at 0 x 0.
    auto size = entry_size ? entry_size : header_size;
    if (size) {
      track.width = size->first;
      track.height = size->second;
    }
    return track;
  }

  Status mdia(const Box& mdia_box, Track& track, std::optional<std::pair<std::uint16_t, std::uint16_t>>& entry) {
    return children(mdia_box, 0, [&](const Box& b) -> Status {
      if (b.is("hdlr")) {
        // The four-character kind follows 4 bytes of version and flags and 4 reserved ones.
        return bytes(b, 8, track.handler.data(), 4);
      }
      if (b.is("minf")) {
        return children(b, 0, [&](const Box& stbl) -> Status {
          if (!stbl.is("stbl")) return ok_status();
          return children(stbl, 0, [&](const Box& stsd) -> Status {
            if (!stsd.is("stsd")) return ok_status();
            std::uint8_t count[8];
            if (auto r = bytes(stsd, 0, count, 8); !r) return r;
            std::uint32_t entries = be32(count + 4);
            std::uint32_t seen = 0;
            return children(stsd, 8, [&](const Box& sample) -> Status {
              // Boxes past the declared entry count are not looked into, though their headers must
              // still be valid.
              if (seen++ >= entries) return ok_status();
              if (sample.is("avc1") && !entry) {
                std::uint8_t wh[4];
                // Width and height are 16-bit numbers, after 8 bytes common to sample entries and
                // 16 that are skipped here.
                if (auto r = bytes(sample, 24, wh, 4); !r) return r;
                entry = {be16(wh), be16(wh + 2)};
              }
              return ok_status();
            });
          });
        });
      }
      return ok_status();
    });
  }

  Reader in_;
};

}  // namespace

Result<Movie> read_header(int fd, std::uint64_t size) {
  Parser parser(fd);
  return parser.run(size);
}

}  // namespace belvaren::media::mp4
