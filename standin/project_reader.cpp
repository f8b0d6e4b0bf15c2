/*
 * Turns the text of a project file into a Project. ReadProjectFile gives one Reader the path; its
 * Run passes each line to HandleLine, which starts a section, stores a key or checks a point line,
 * depending on the section reached so far. Header and phase keys become FieldWrites, bytes tied to
 * an offset, which are copied into the caller's record later. The first bad line stops the
 * reading, and the caller gets its message and no project. Finish runs last, because the points
 * and the default phase count depend on the whole file.
 */
#include "standin/project_reader.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "core/hkl5type.h"
#include "standin/line_reader.h"
#include "standin/value_parsing.h"

namespace standin {
namespace {

enum class Kind { Int32, Int64, Float32, Float64, Text };

// The size of a numeric write comes from the type its kind parses to, not from width, so kind must
// match the type of the field at offset.
struct RecordKey {
  std::string_view name;
  Kind kind;
  std::size_t offset;  // in the record the section fills
  std::size_t width;   // for text: the bytes kept
};

// SetRecordKey looks a key up by its exact name, case included; a new key needs only a new row.
constexpr RecordKey kHeaderKeys[] = {
    {"Author", Kind::Text, offsetof(HeadRecord, Author), sizeof(HeadRecord::Author)},
    {"Device", Kind::Int64, offsetof(HeadRecord, Device), 8},
    {"Coverage", Kind::Float64, offsetof(HeadRecord, Coverage), 8},
    {"Mag", Kind::Int64, offsetof(HeadRecord, Mag), 8},
    {"XStep", Kind::Float64, offsetof(HeadRecord, XStep), 8},
    {"YStep", Kind::Float64, offsetof(HeadRecord, YStep), 8},
    {"AcqE1", Kind::Float64, offsetof(HeadRecord, AcqE1), 8},
    {"AcqE2", Kind::Float64, offsetof(HeadRecord, AcqE2), 8},
    {"AcqE3", Kind::Float64, offsetof(HeadRecord, AcqE3), 8},
    {"KV", Kind::Float64, offsetof(HeadRecord, KV), 8},
    {"TiltAngle", Kind::Float64, offsetof(HeadRecord, TiltAngle), 8},
    {"TiltAxis", Kind::Float64, offsetof(HeadRecord, TiltAxis), 8},
};

// Kept apart from the header's table, so ShortText under [Header] is an unknown key.
constexpr RecordKey kPhaseKeys[] = {
    {"ShortText", Kind::Text, offsetof(CrySetRecord, ShortText), sizeof(CrySetRecord::ShortText)},
    {"LongText", Kind::Text, offsetof(CrySetRecord, LongText), sizeof(CrySetRecord::LongText)},
    {"A", Kind::Float32, offsetof(CrySetRecord, A), 4},
    {"B", Kind::Float32, offsetof(CrySetRecord, B), 4},
    {"C", Kind::Float32, offsetof(CrySetRecord, C), 4},
    {"Alpha", Kind::Float32, offsetof(CrySetRecord, Alpha), 4},
    {"Beta", Kind::Float32, offsetof(CrySetRecord, Beta), 4},
    {"Gamma", Kind::Float32, offsetof(CrySetRecord, Gamma), 4},
    {"Code1", Kind::Int32, offsetof(CrySetRecord, Code1), 4},
    {"Code2", Kind::Int32, offsetof(CrySetRecord, Code2), 4},
};

// Copies the value's bytes as they lie in memory, in the machine's byte order, so T must be
// trivially copyable.
template <typename T>
std::string BytesOf(T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The bytes a key writes into its record, or nothing when the value does not
// parse as the key's kind.
std::optional<std::string> EncodeValue(const RecordKey& key, std::string_view value) {
  switch (key.kind) {
    case Kind::Int32:
      if (auto v = ParseInt32(value)) return BytesOf(*v);
      return std::nullopt;
    case Kind::Int64:
      if (auto v = ParseInt64(value)) return BytesOf(*v);
      return std::nullopt;
    case Kind::Float32:
      if (auto v = ParseFloat32(value)) return BytesOf(*v);
      return std::nullopt;
    case Kind::Float64:
      if (auto v = ParseFloat64(value)) return BytesOf(*v);
      return std::nullopt;
    case Kind::Text: {
      // The kept bytes, then a NUL when they are shorter than the field.
      std::string bytes(value.substr(0, key.width));
      // With a width of 4, "ab" gives three bytes, 'a', 'b' and NUL, and the record's fourth byte
      // stays the caller's; "abcde" gives "abcd" with no NUL. An empty value writes a single NUL.
      if (bytes.size() < key.width) bytes.push_back('\0');
      return bytes;
    }
  }
  return std::nullopt;
}

// "Phase1", "Phase2", ...: a number from 1 without leading zeros.
std::optional<std::int32_t> PhaseNumberOf(std::string_view section) {
  constexpr std::string_view kPrefix = "Phase";
  if (!section.starts_with(kPrefix)) return std::nullopt;
  std::string_view digits = section.substr(kPrefix.size());
  // Refuses "Phase0", "Phase-1" and "Phase01". Each phase thus has a single spelling, and
  // comparing section names is enough to find a phase given twice.
  if (digits.empty() || digits.front() < '1' || digits.front() > '9') return std::nullopt;
  // Refuses trailing characters, as in "Phase1x", and numbers beyond 32 bits, as in
  // "Phase2147483648".
  auto number = ParseInt32(digits);
  if (!number || *number < 1) return std::nullopt;
  return number;
}

// Keeps the separator so that a file name can be appended directly: "a/b.txt" gives "a/", and a
// bare "b.txt" gives an empty folder, which leaves the appended name relative.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name is appended to FolderOf's result, so separators, colons and the two dot names are
// refused to keep it from pointing to another folder.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// Good for one Run: the sections seen, the counts and the project are kept in members and not
// reset.
class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  ReadResult Run() {
    // Binary mode keeps line offsets equal to byte positions in the file; the text point store
    // goes back to such an offset.
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (file == nullptr) return Failure(path_ + ": cannot open the project file");
    LineReader lines(file);
    Line line;
    bool ok = true;
    while (ok && lines.Next(line)) ok = HandleLine(line);
    // Kept apart from ok so that a failed read is not taken for the end of the file.
    bool readError = lines.readError();
    // With point lines accepted, the open file passes to the store and is not closed here. In the
    // other cases, including a binary points file, the text is no longer needed.
    if (ok && !readError && textPoints_ != 0) {
      // The text point store reads the lines from this file again.
      project_->points = std::make_unique<TextPointStore>(file, firstPointLine_, textPoints_);
    } else {
      std::fclose(file);
    }
    // A bad line is reported ahead of a read error, since its message names the line.
    if (!ok) return Failure(error_);
    if (readError) return Failure(path_ + ": cannot read the project file");
    // Only blank and comment lines can lead here, as a key before the first section has already
    // failed in SetKey.
    if (section_ == Section::None) return Failure(path_ + ": no [Project] section");
    if (!Finish()) return Failure(error_);
    return ReadResult{std::move(project_), {}};
  }

 private:
  enum class Section { None, Project, Header, Phase, Points };

  ReadResult Failure(std::string error) { return ReadResult{nullptr, std::move(error)}; }

  // Returns false so that a handler can store the message and stop Run's loop in one return
  // statement.
  bool Fail(const Line& line, const std::string& cause) {
    error_ = path_ + ": line " + std::to_string(line.number) + ": " + cause;
    return false;
  }

  bool HandleLine(const Line& line) {
    const std::string& text = line.kept;
    if (text.empty() && !line.truncated) return true;
    // Tested before the other forms, so a comment may contain '=' or start a bracket. Only the
    // first character counts: a ';' further on belongs to the value.
    if (text.front() == ';' || text.front() == '#') return true;
    if (text.front() == '[') return StartSection(line);
    // In [Points] the '=' tells the two forms apart: a line without one is a point, a line with
    // one goes on to SetKey.
    if (section_ == Section::Points && text.find('=') == std::string::npos) return AddPoint(line);
    return SetKey(line);
  }

  bool StartSection(const Line& line) {
    const std::string& text = line.kept;
    // A lone "[" fails here because it is also the last character, so the text has at least two
    // characters when the length minus 2 is taken below.
    if (line.truncated || text.back() != ']') return Fail(line, "malformed section line");
    std::string name = text.substr(1, text.size() - 2);
    if (!seenSections_.insert(name).second) return Fail(line, "section [" + name + "] given twice");
    if (section_ == Section::None && name != "Project")
      return Fail(line, "the first section must be [Project], not [" + name + "]");
    // Keys must be unique within a section only; [Phase1] and [Phase2] may both have an A.
    seenKeys_.clear();
    if (name == "Project") {
      section_ = Section::Project;
    } else if (name == "Header") {
      section_ = Section::Header;
    } else if (name == "Points") {
      section_ = Section::Points;
    } else if (auto phase = PhaseNumberOf(name)) {
      section_ = Section::Phase;
      phase_ = *phase;
      // Makes the entry even if no key follows, so an empty phase section still counts towards the
      // default phase count and is found by FillCrySet.
      project_->phases[phase_];
    } else {
      return Fail(line, "unknown section [" + name + "]");
    }
    return true;
  }

  bool SetKey(const Line& line) {
    const std::string& text = line.kept;
    // The first '=' splits the line, so a value may contain more of them: "LongText=a=b" gives the
    // value "a=b".
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) return Fail(line, "expected Key=Value");
    std::string key = text.substr(0, equals);
    // A view into the line's own text; the setters must copy what they keep, as the next line
    // reuses the buffer.
    std::string_view value = std::string_view(text).substr(equals + 1);
    if (section_ == Section::None) return Fail(line, "key " + key + " outside any section");
    if (!seenKeys_.insert(key).second) return Fail(line, "key " + key + " given twice");
    switch (section_) {
      case Section::Project:
        return SetProjectKey(line, key, value);
      case Section::Header:
        return SetRecordKey(line, kHeaderKeys, project_->header, key, value);
      case Section::Phase:
        return SetRecordKey(line, kPhaseKeys, project_->phases[phase_], key, value);
      case Section::Points:
        return SetPointsFile(line, key, value);
      case Section::None:
        break;
    }
    return false;
  }

  bool SetProjectKey(const Line& line, const std::string& key, std::string_view value) {
    if (key == "BusyWhile") {  // read by the stand-in only, for tests
      if (line.truncated || line.hasNul || !IsPlainFileName(value))
        return Fail(line, "BusyWhile must be a plain file name beside the project");
      project_->busyWhile = FolderOf(path_) + std::string(value);
      return true;
    }
    // Points to the field the key names, so that one parse and one error check below serve all the
    // integer keys.
    std::optional<std::int32_t>* target = nullptr;
    if (key == "Mode")
      target = &project_->mode;
    else if (key == "XCells")
      target = &project_->xCells;
    else if (key == "YCells")
      target = &project_->yCells;
    else if (key == "PhaseCount")
      target = &project_->phaseCount;
    else if (key == "FaultAtPoint")  // read by the stand-in only, for tests
      target = &project_->faultAtPoint;
    else
      return Fail(line, "unknown key " + key + " in [Project]");
    *target = line.truncated ? std::nullopt : ParseInt32(value);
    // A truncated line counts as unparsed even if its kept part is a valid number, which would
    // otherwise be stored cut short.
    if (!*target) return Fail(line, key + ": not a 32-bit integer");
    return true;
  }

  // N is deduced from the table, so the header and phase tables share this search despite their
  // different lengths.
  template <std::size_t N>
  bool SetRecordKey(const Line& line, const RecordKey (&keys)[N], std::vector<FieldWrite>& writes,
                    const std::string& key, std::string_view value) {
    for (const RecordKey& field : keys) {
      if (field.name != key) continue;
      if (field.kind == Kind::Text && line.hasNul) return Fail(line, key + ": NUL byte in the text");
      std::optional<std::string> bytes;
      // A truncated line is accepted for text, which is cut to the field's width anyway. A
      // truncated number gets no bytes and is refused below.
      if (field.kind == Kind::Text || !line.truncated) bytes = EncodeValue(field, value);
      if (!bytes) return Fail(line, key + ": not a valid " + KindName(field.kind));
      writes.push_back(FieldWrite{field.offset, std::move(*bytes)});
      return true;
    }
    return Fail(line, "unknown key " + key);
  }

  bool SetPointsFile(const Line& line, const std::string& key, std::string_view value) {
    if (key != "File") return Fail(line, "unknown key " + key + " in [Points]");
    // AddPoint refuses the opposite order, so a project has either point lines or a points file.
    if (textPoints_ != 0) return Fail(line, "File given together with point lines");
    if (line.truncated || line.hasNul || !IsPlainFileName(value))
      return Fail(line, "File must be a plain file name beside the project");
    pointsFile_ = std::string(value);
    return true;
  }

  // As [Points] may appear only once and no key is accepted after a point line, only blank and
  // comment lines can lie between the points. One offset and a count therefore describe them all.
  bool AddPoint(const Line& line) {
    if (pointsFile_) return Fail(line, "point line after File");
    if (line.truncated) return Fail(line, "point line too long");
    StoredPoint point;
    std::string cause;
    // The parsed point is dropped; parsing here makes a malformed line fail when the project is
    // opened, not when the point is asked for.
    if (!ParsePointLine(line.kept, point, cause)) return Fail(line, cause);
    // Only where the lines start is kept; they are read again on demand.
    if (textPoints_ == 0) firstPointLine_ = line.offset;
    ++textPoints_;
    return true;
  }

  // Must follow the closing or handing over of the text file in Run, which has set points if there
  // were point lines.
  bool Finish() {
    if (pointsFile_) {
      std::string error;
      auto store = BinaryPointStore::Open(FolderOf(path_) + *pointsFile_, error);
      if (!store) {
        error_ = path_ + ": " + error;
        return false;
      }
      project_->points = std::move(store);
    } else if (!project_->points) {
      // A project without points gets an empty store, which keeps points non-null for
      // StandinLibrary::PointAt.
      project_->points = std::make_unique<TextPointStore>(nullptr, 0, 0);
    }
    // Counts sections, not the highest number: [Phase1] and [Phase3] give 2. A PhaseCount key wins
    // even if it differs from the sections.
    if (!project_->phaseCount) project_->phaseCount = static_cast<std::int32_t>(project_->phases.size());
    return true;
  }

  static const char* KindName(Kind kind) {
    switch (kind) {
      case Kind::Int32:
        return "32-bit integer";
      case Kind::Int64:
        return "64-bit integer";
      case Kind::Float32:
        return "float32";
      case Kind::Float64:
        return "float64";
      case Kind::Text:
        return "text";
    }
    return "value";
  }

  std::string path_;
  std::string error_;
  // Filled while reading and moved out by a successful Run; after a failure it is destroyed with
  // the Reader.
  std::unique_ptr<Project> project_ = std::make_unique<Project>();
  Section section_ = Section::None;
  // Meaningful only while section_ is Phase.
  std::int32_t phase_ = 0;
  std::set<std::string> seenSections_;
  std::set<std::string> seenKeys_;
  std::int64_t textPoints_ = 0;      // point lines seen
  std::int64_t firstPointLine_ = 0;  // byte offset of the first one
  std::optional<std::string> pointsFile_;
};

}  // namespace

ReadResult ReadProjectFile(const std::string& path) { return Reader(path).Run(); }

}  // namespace standin
