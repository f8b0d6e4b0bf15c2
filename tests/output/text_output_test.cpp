// Buffered text output over a recording sink, the 8-bit text conversions and
// the output error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_error.h"
#include "output/text_forms.h"
#include "output/text_output.h"

namespace {

// Keeps each block it receives as a string of its own, so a test sees where the output was cut as
// well as its bytes.
class RecordingSink : public ByteSink {
 public:
  explicit RecordingSink(bool characterDevice = false) : characterDevice_(characterDevice) {}
  void WriteBlock(const char* data, std::size_t size) override {
    // One failure per request: the flag is cleared before the throw, so the next write succeeds,
    // and the failed block is not recorded.
    if (failNext_) {
      failNext_ = false;
      throw OutputError(112);
    }
    blocks.emplace_back(data, size);
  }
  bool IsCharacterDevice() const override { return characterDevice_; }
  void FailNextWrite() { failNext_ = true; }

  std::vector<std::string> blocks;

 private:
  bool characterDevice_;
  bool failNext_ = false;
};

constexpr std::size_t kBlock = TextOutput::kBufferSize;

TEST(TextOutput, DiskFileGetsWholeBlocksOnlyAndTheRestOnFlush) {
  RecordingSink sink;
  TextOutput out(sink);
  const std::string line(1000, 'x');
  for (int i = 0; i < 100; ++i) {
    out.Write(line);
    out.Write('\t');
    out.EndLine();
  }
  // Each line is 1000 characters, a tab, CR and LF: 1003 bytes.
  const std::size_t total = 100 * 1003;
  ASSERT_EQ(sink.blocks.size(), total / kBlock);
  EXPECT_EQ(sink.blocks[0].size(), kBlock);
  EXPECT_EQ(out.Buffered(), total % kBlock);
  out.Flush();
  // Lines run across block boundaries, so joining the blocks shows that no byte is lost or doubled
  // at a cut.
  std::string all;
  for (const std::string& block : sink.blocks) all += block;
  ASSERT_EQ(all.size(), total);
  EXPECT_EQ(all.substr(0, 1003), line + "\t\r\n");
  EXPECT_EQ(all.substr(total - 3), "\t\r\n");
}

TEST(TextOutput, WriteLongerThanTheBufferIsCutIntoWholeBlocks) {
  RecordingSink sink;
  TextOutput out(sink);
  // This byte shifts the long write by one: 1 + 3 * kBlock bytes make three whole blocks and leave
  // one byte buffered.
  out.Write('a');
  out.Write(std::string(3 * kBlock, 'b'));
  ASSERT_EQ(sink.blocks.size(), 3u);
  for (const std::string& block : sink.blocks) EXPECT_EQ(block.size(), kBlock);
  EXPECT_EQ(sink.blocks[0].substr(0, 2), "ab");
  EXPECT_EQ(out.Buffered(), 1u);
}

TEST(TextOutput, CharacterDeviceGetsEveryWriteOperationAtOnce) {
  RecordingSink sink(/*characterDevice=*/true);
  TextOutput out(sink);
  out.Write("12.5");
  out.Write('\t');
  out.EndLine();
  // EndLine counts as one operation, so CR and LF arrive together.
  EXPECT_EQ(sink.blocks, (std::vector<std::string>{"12.5", "\t", "\r\n"}));
  EXPECT_EQ(out.Buffered(), 0u);
}

TEST(TextOutput, FailedBlockIsDroppedAndTheErrorCarriesTheCode) {
  RecordingSink sink;
  TextOutput out(sink);
  // One byte short of a full buffer, so the single 'b' below is what sends the block.
  out.Write(std::string(kBlock - 1, 'a'));
  sink.FailNextWrite();
  try {
    out.Write('b');
    FAIL() << "no error";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.code(), 112);
    EXPECT_STREQ(error.what(), "Erreur E/S 112");
  }
  // The buffer is emptied although the write threw; the later Flush therefore sends just "c" and
  // does not retry the lost block.
  EXPECT_EQ(out.Buffered(), 0u);
  out.Write("c");
  out.Flush();
  EXPECT_EQ(sink.blocks, (std::vector<std::string>{"c"}));
}

TEST(TextOutput, DiscardForgetsTheBuffer) {
  RecordingSink sink;
  TextOutput out(sink);
  out.Write("300 bytes or so");
  out.Discard();
  out.Flush();
  EXPECT_TRUE(sink.blocks.empty());
}

// A code without a text of its own, such as 112 or 32, gives "Erreur E/S" and the number.
TEST(OutputError, TextsByCode) {
  EXPECT_EQ(OutputErrorText(2), "Impossible de trouver le fichier spécifié");
  EXPECT_EQ(OutputErrorText(3), "Chemin d'accès introuvable");
  EXPECT_EQ(OutputErrorText(4), "Trop de fichiers ouverts");
  EXPECT_EQ(OutputErrorText(5), "Accès au fichier refusé");
  EXPECT_EQ(OutputErrorText(100), "Lecture au-delà de la fin de fichier");
  EXPECT_EQ(OutputErrorText(101), "Disque plein");
  EXPECT_EQ(OutputErrorText(106), "Saisie numérique incorrecte");
  EXPECT_EQ(OutputErrorText(112), "Erreur E/S 112");
  EXPECT_EQ(OutputErrorText(32), "Erreur E/S 32");
}

TEST(TextForms, CopyNulTerminatedStopsAtTheNulOrTheLimit) {
  const char phase[22] = "Iron bcc 123456789012";  // 21 bytes, then a NUL
  const char noNul[22] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',
                          'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'X'};
  // The limit exceeds the array, so the NUL at index 21 has to end the copy.
  EXPECT_EQ(CopyNulTerminated(phase, 81), "Iron bcc 123456789012");
  EXPECT_EQ(CopyNulTerminated(noNul, 21), "ABCDEFGHIJKLMNOPQRSTU");  // the 22nd byte is not read
  EXPECT_EQ(CopyNulTerminated("a\0b", 21), "a");
  EXPECT_EQ(CopyNulTerminated(nullptr, 21), "");
  const std::string longText(300, 'z');
  // A third bound applies besides the NUL and the limit: the result stops at 255 characters.
  EXPECT_EQ(CopyNulTerminated(longText.c_str(), 1000).size(), 255u);
}

TEST(TextForms, CharacterArrayEndsAtTheFirstNul) {
  char author[256] = {};
  EXPECT_EQ(CharacterArrayText(author, sizeof author), "");
  // Nine bytes: eight characters, with \xE9 as a single byte, and the NUL.
  std::memcpy(author, "Dr \xE9tude", 9);
  EXPECT_EQ(CharacterArrayText(author, sizeof author), "Dr \xE9tude");
  // With no NUL left, the size alone ends the text, and all 256 bytes come back, one more than
  // CopyNulTerminated gives.
  std::memset(author, 'q', sizeof author);
  EXPECT_EQ(CharacterArrayText(author, sizeof author), std::string(256, 'q'));
}

}  // namespace
