#pragma once
// New files in the temporary folder: fixed prefix, six random characters
// from [A-Za-z0-9], fixed suffix, created exclusively (never overwriting).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "framework/result.hpp"
#include "lib/os_error.hpp"

namespace belvaren::media {

class TempFile {
 public:
  // The error is the operating system's message.
  static Result<TempFile> create(const std::filesystem::path& dir, std::string_view prefix, std::string_view suffix);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was kept

  const std::filesystem::path& path() const { return path_; }
  // The path as UTF-8 text; empty when it is not valid UTF-8.
  std::string utf8_path() const;

  // Replaces the content with `bytes`; the error is the OS message.
  Status write_all(std::span<const std::uint8_t> bytes);
  // Closes the descriptor; the file stays until the object is destroyed or kept.
  Status close();
  // The file now belongs to the caller and outlives this object.
  void keep() { kept_ = true; }
  // Deletes the file now.
  void remove();

 private:
  TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace belvaren::media
