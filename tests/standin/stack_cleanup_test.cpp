// The 32-bit stand-in's calling convention at run time: each operation,
// called as the program's stdcall call sites call it, pops exactly its
// argument bytes (the binary inspection reads the same from its ret $N), and
// a floating result arrives in ST(0) and is the library's value.
// i686 only: x86_64 has one calling convention, and the caller cleans up.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/hkl5type.h"
#include "tests/support/test_files.h"

// CallStdcall(function, args, count, result): pushes count 32-bit arguments
// right to left as a stdcall call site does, calls, and answers how many bytes
// the callee popped. *result gets EAX, or ST(0) rounded to a double when
// resultIsDouble (ST(0) is popped then, so the x87 stack stays empty).
extern "C" std::uint32_t CallStdcall(const void* function, const std::uint32_t* args, std::uint32_t count,
                                     std::int32_t resultIsDouble, void* result);
asm(R"(
    .text
    .globl _CallStdcall
_CallStdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 16(%ebp), %ecx
    movl 12(%ebp), %edx
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%edx,%ecx,4)
    decl %ecx
    jmp 1b
2:  movl %esp, %esi
    call *8(%ebp)
    movl 24(%ebp), %edi
    cmpl $0, 20(%ebp)
    je 3f
    fstpl (%edi)
    jmp 4f
3:  movl %eax, (%edi)
4:  movl %esp, %eax
    subl %esi, %eax
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

namespace {

extern "C" void __stdcall Notify(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

std::uint32_t Word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

class StandinStackCleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryW(L"hklcore5.dll");
    ASSERT_NE(library, nullptr) << "the stand-in hklcore5.dll is not beside the test";
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
  }

  struct Result {
    std::uint32_t popped;
    std::int32_t integer;
    double real;
  };
  Result Call(const char* name, const std::vector<std::uint32_t>& args, bool isDouble = false) {
    Result r{};
    const void* function = reinterpret_cast<const void*>(GetProcAddress(library, name));
    EXPECT_NE(function, nullptr) << name << " is not exported";
    if (!function) return r;
    double real = 0;
    std::int32_t integer = 0;
    r.popped = CallStdcall(function, args.data(), static_cast<std::uint32_t>(args.size()), isDouble,
                           isDouble ? static_cast<void*>(&real) : &integer);
    r.integer = integer;
    r.real = real;
    return r;
  }

  HMODULE library = nullptr;
};

TEST_F(StandinStackCleanup, EveryOperationPopsItsArgumentBytes) {
  static char configurationName[] = "CHANNEL5.INI";
  const std::string path = WriteTestFile(TestFolder() + "example.cpr", kExampleProject);
  Result r = Call("AppRegister", {Word(configurationName), Word(reinterpret_cast<const void*>(&Notify)), 1});
  EXPECT_EQ(r.popped, 12u);
  r = Call("PrjOpen", {Word(path.c_str()), 0});
  EXPECT_EQ(r.popped, 8u);
  const std::uint32_t h = static_cast<std::uint32_t>(r.integer);
  ASSERT_GT(r.integer, 0);

  HeadRecord head{};
  CrySetRecord phase{};
  struct Case {
    const char* name;
    std::vector<std::uint32_t> args;
    std::uint32_t popped;
    std::optional<std::int32_t> integer;  // none: the record is checked below
  };
  const Case integerCases[] = {
      {"PrjGetProjectMode", {h}, 4, 2},     {"PrjGetXCells", {h}, 4, 3},
      {"PrjGetYCells", {h}, 4, 2},          {"HeadGet", {Word(&head), h}, 8, std::nullopt},
      {"PhaseGetCount", {h}, 4, 1},         {"PhaseGetCrySet", {Word(&phase), h, 1}, 12, std::nullopt},
      {"MeasGetPhaseID", {h, 4}, 8, 1},     {"MeasGetNumberOfBands", {h, 4}, 8, 9},
      {"MeasGetErrorCode", {h, 3}, 8, 3},   {"MeasGetBandContrast", {h, 5}, 8, 131},
      {"MeasGetBandSlope", {h, 5}, 8, 161},
  };
  for (const Case& c : integerCases) {
    SCOPED_TRACE(c.name);
    r = Call(c.name, c.args);
    EXPECT_EQ(r.popped, c.popped);
    if (c.integer) {
      EXPECT_EQ(r.integer, *c.integer);
    }
  }
  EXPECT_STREQ(head.Author, "Sample author");
  EXPECT_STREQ(phase.ShortText, "Iron bcc");

  struct DoubleCase {
    const char* name;
    std::uint32_t point;
    double value;
  };
  const DoubleCase doubleCases[] = {
      {"MeasGetEuler1", 4, 2.1}, {"MeasGetEuler2", 4, 0.70}, {"MeasGetEuler3", 4, 0.2},
      {"MeasGetMAD", 5, 0.36},   {"MeasGetMAD", 6, 0.0},
  };
  for (const DoubleCase& c : doubleCases) {
    SCOPED_TRACE(c.name);
    r = Call(c.name, {h, c.point}, true);
    EXPECT_EQ(r.popped, 8u);
    EXPECT_EQ(r.real, c.value);
  }

  EXPECT_EQ(Call("PrjClose", {h}).popped, 4u);
  EXPECT_EQ(Call("AppUnregister", {}).popped, 0u);
}

}  // namespace
