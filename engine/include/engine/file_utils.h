// File access: search paths, whole-file reads and writes, and the writable directory. Relative
// search paths are taken below the resource root (by default the current directory).
#pragma once

#include <string>
#include <vector>

namespace eng {

class FileUtils {
 public:
  static FileUtils* getInstance();
  static void destroyInstance();

  // The folder relative search paths and file names start from.
  void setDefaultResourceRootPath(const std::string& path);
  const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }
  // A search path may be absolute or relative to the resource root. The root itself is always
  // searched last.
  void addSearchPath(const std::string& path, bool front = false);
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The full path of a file found in the search paths (absolute names are taken as they are); ""
  // when it is nowhere. Names may contain folders ("res/click.wav").
  std::string fullPathForFilename(const std::string& filename) const;
  // fullPathForFilename, else for a name whose extension is not .png the .png of the same stem.
  std::string fullPathForImage(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& path) const;
  // Creates the directory and its parents.
  bool createDirectory(const std::string& path) const;
  bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

  // Contents of a file found through the search paths; empty when it cannot be read.
  std::string getStringFromFile(const std::string& filename) const;
  std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
  // Writes a whole file (the path is used as given; a relative path is taken below the writable
  // directory). True when fully written.
  bool writeStringToFile(const std::string& data, const std::string& path) const;
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;
  bool removeFile(const std::string& path) const;
  bool renameFile(const std::string& oldPath, const std::string& newPath) const;
  long getFileSize(const std::string& path) const;

  // The writable directory, always ending in '/'. By default $TARROW_DATA_DIR, else
  // $XDG_DATA_HOME/tarrow-solitaire, else ~/.local/share/tarrow-solitaire; created when first used.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);

  // Directory part of a path ("" for a bare name), with a trailing '/'.
  static std::string directoryOf(const std::string& path);

 private:
  FileUtils();
  std::string resourceRoot_;
  std::vector<std::string> searchPaths_;
  mutable std::string writablePath_;
};

}  // namespace eng
