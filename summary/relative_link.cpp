/*
 * Cuts Windows paths into a root and a list of names, and builds from two such lists the URL that
 * leads from a page's folder to a file. RelativeLink first takes off the long-path prefix with
 * ShownPath, then parses both paths with NamesOf. With equal roots it climbs from the page's
 * folder to the shared part and goes down to the file; otherwise it writes an absolute file URL.
 */
#include "summary/relative_link.h"

#include <vector>

#include "text/latin_case.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// A path cut into its root ("C:" or "\\server\share", as written) and its
// names, without empty names or "." and with ".." taken back.
struct PathNames {
  // For a share this is `server\share`, without the two leading separators.
  std::u16string root;
  bool network = false;
  std::vector<std::u16string> names;
};

PathNames NamesOf(std::u16string_view path) {
  std::u16string_view rest = path;
  PathNames parts;
  // Takes the next name off `rest`. Runs of separators are skipped first, so an empty result means
  // the end of the path.
  const auto nextName = [&rest]() {
    while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    const std::u16string_view name = rest.substr(0, end);
    rest.remove_prefix(end);
    return name;
  };
  if (rest.size() >= 2 && IsPathSeparator(rest[0]) && IsPathSeparator(rest[1])) {
    parts.network = true;
    const std::u16string_view server = nextName();
    const std::u16string_view share = nextName();
    parts.root = std::u16string(server) + u'\\' + std::u16string(share);
  } else if (rest.size() >= 2 && rest[1] == u':') {
    parts.root = std::u16string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  for (std::u16string_view name = nextName(); !name.empty(); name = nextName()) {
    if (name == u".") continue;
    if (name == u"..") {
      // A ".." at the root has nothing to take back and is dropped.
      if (!parts.names.empty()) parts.names.pop_back();
      continue;
    }
    parts.names.emplace_back(name);
  }
  return parts;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LatinLowerCase(a[i]) != LatinLowerCase(b[i])) return false;
  }
  return true;
}

// A name's UTF-8 bytes, every byte but letters, digits and `-._~` as %XX.
void AppendEncoded(std::string& out, std::u16string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : Utf8FromUtf16(name)) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then index
    // outside kHex. A space (0x20) gives %20.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

void AppendNames(std::string& out, const std::vector<std::u16string>& names, std::size_t from) {
  for (std::size_t i = from; i < names.size(); ++i) {
    if (i > from) out += '/';
    AppendEncoded(out, names[i]);
  }
}

}  // namespace

std::u16string ShownPath(std::u16string_view path) {
  constexpr std::u16string_view kLong = u"\\\\?\\";
  constexpr std::u16string_view kLongNetwork = u"\\\\?\\UNC\\";
  // Tested before the shorter prefix, which also matches here and would leave "UNC\server\share"
  // behind.
  if (path.size() >= kLongNetwork.size() && SameName(path.substr(0, kLongNetwork.size()), kLongNetwork)) {
    return u"\\\\" + std::u16string(path.substr(kLongNetwork.size()));
  }
  if (path.substr(0, kLong.size()) == kLong) path.remove_prefix(kLong.size());
  return std::u16string(path);
}

std::string RelativeLink(std::u16string_view pageFolder, std::u16string_view target) {
  const PathNames page = NamesOf(ShownPath(pageFolder));
  const PathNames file = NamesOf(ShownPath(target));
  std::string link;
  // One drive or share (or, for the native tests' paths, no drive at all).
  if (page.network == file.network && SameName(page.root, file.root)) {
    std::size_t common = 0;
    // The file's last name is kept out of the common part, so that the link always ends in it.
    // From C:\lab\out to C:\lab\in\b.ctf one name is common, one "../" is added and the link is
    // "../in/b.ctf".
    while (common < page.names.size() && common + 1 < file.names.size() &&
           SameName(page.names[common], file.names[common])) {
      ++common;
    }
    for (std::size_t up = common; up < page.names.size(); ++up) link += "../";
    AppendNames(link, file.names, common);
    return link;
  }
  if (file.network) {
    link = "file://";
    // NamesOf puts a backslash into each network root, so it is found here. Server and share are
    // encoded apart, since the encoding would turn a separator into %5C.
    const std::size_t separator = file.root.find(u'\\');
    AppendEncoded(link, std::u16string_view(file.root).substr(0, separator));
    link += '/';
    AppendEncoded(link, std::u16string_view(file.root).substr(separator + 1));
  } else {
    link = "file:///";
    link += Utf8FromUtf16(file.root);  // "C:": a drive letter and its colon, as file URLs write it
  }
  link += '/';
  AppendNames(link, file.names, 0);
  return link;
}
