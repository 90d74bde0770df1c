/*
 * Finds resource files, reads them and manages files in a writable directory. A relative resource
 * name is tried under the search paths in order and then under the resource root, and the first
 * regular file wins; reads go through this lookup. Relative writes and removals go under the
 * writable directory instead, which is chosen and created on demand. Lookups ask the file system
 * afresh, so changed roots or search paths take effect on the next call.
 */
#include "engine/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "internal.h"

namespace eng {

namespace {
FileUtils* instance = nullptr;

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Lets callers join paths by plain concatenation: "data" becomes "data/", "data/" stays as it is,
// and an empty path stays empty.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The first variable that is set and not empty wins. TARROW_DATA_DIR is used directly, while the
// other two get a subfolder: HOME=/home/u gives "/home/u/.local/share/tarrow-solitaire/".
std::string defaultWritablePath() {
  if (const char* dir = std::getenv("TARROW_DATA_DIR"); dir && *dir) return withSlash(dir);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return withSlash(xdg) + "tarrow-solitaire/";
  if (const char* home = std::getenv("HOME"); home && *home)
    return withSlash(home) + ".local/share/tarrow-solitaire/";
  return "./";
}
}  // namespace

FileUtils* FileUtils::getInstance() {
  if (!instance) instance = new FileUtils();
  return instance;
}

// Clearing the pointer lets the next getInstance() build a fresh object, which starts without the
// earlier paths.
void FileUtils::destroyInstance() {
  delete instance;
  instance = nullptr;
}

FileUtils::FileUtils() : resourceRoot_("./") {}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
  resourceRoot_ = withSlash(path.empty() ? "./" : path);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), path);
  } else {
    searchPaths_.push_back(path);
  }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
  for (const std::string& sp : searchPaths_) {
    // A relative search path sits below the resource root: root "res/", search path "img" and file
    // "a.png" give "res/img/a.png".
    std::string base = isAbsolutePath(sp) ? withSlash(sp) : resourceRoot_ + withSlash(sp);
    std::string candidate = base + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  std::string candidate = resourceRoot_ + filename;
  if (isRegularFile(candidate)) return candidate;
  return "";
}

std::string FileUtils::fullPathForImage(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  if (!full.empty()) return full;
  std::string ext = extensionOf(filename);
  if (ext.empty() || ext == ".png") return "";
  // "x.pvr.ccz" -> "x.png": strip every extension after the last folder.
  auto slash = filename.find_last_of('/');
  // Searching after the last slash keeps dots in folder names intact: "v1.2/card.jpg" is cut at
  // index 9, not 2, and becomes "v1.2/card.png".
  auto dot = filename.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos) return "";
  return fullPathForFilename(filename.substr(0, dot) + ".png");
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  struct stat st {};
  std::string p = isAbsolutePath(path) ? path : resourceRoot_ + path;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) const {
  if (path.empty()) return false;
  // Every prefix that ends before a '/', then the whole path.
  for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    const std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  // EEXIST is also reported when a regular file has this name, so only this check proves that a
  // directory is there.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file and an empty one both give an empty string; isFileExist() tells them apart.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  if (full.empty()) return "";
  std::ifstream in(full, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::string text = getStringFromFile(filename);
  return std::vector<unsigned char>(text.begin(), text.end());
}

namespace {
bool writeAll(const std::string& path, const char* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector may hand over a null pointer, so a zero size skips fwrite and just leaves an
  // empty file.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first in
  // the condition so that the file is closed even after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}
}  // namespace

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) const {
  std::string full = isAbsolutePath(path) ? path : getWritablePath() + path;
  return writeAll(full, data.data(), data.size());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const {
  std::string full = isAbsolutePath(path) ? path : getWritablePath() + path;
  return writeAll(full, reinterpret_cast<const char*>(data.data()), data.size());
}

bool FileUtils::removeFile(const std::string& path) const {
  std::string full = isAbsolutePath(path) ? path : getWritablePath() + path;
  return std::remove(full.c_str()) == 0;
}

// Both paths are used as given, without the writable directory. An existing target file is
// replaced in one step, as POSIX rename does.
bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
  return std::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

// Relative names go through the resource lookup, not the writable directory. The result is -1 when
// nothing is found, which keeps it distinct from an empty file's 0.
long FileUtils::getFileSize(const std::string& path) const {
  std::string full = isAbsolutePath(path) ? path : fullPathForFilename(path);
  struct stat st {};
  if (full.empty() || ::stat(full.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

std::string FileUtils::getWritablePath() const {
  // The environment is consulted only while no path is set, so setWritablePath() takes precedence,
  // and setting an empty path brings the default back.
  if (writablePath_.empty()) writablePath_ = defaultWritablePath();
  struct stat st {};
  // Checked on each call, so a directory deleted while the program runs is created again.
  if (::stat(writablePath_.c_str(), &st) != 0) createDirectory(writablePath_);
  return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withSlash(path);
}

std::string FileUtils::directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace eng
