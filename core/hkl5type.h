// The two fixed-layout records that the core library fills. Only the fields
// the converter reads are named; the rest is the library's and is kept as
// opaque bytes so that the sizes match what the library writes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct HeadRecord {
  std::uint8_t reserved0[1280];
  char Author[256];  // ended by the first NUL, or by the end of the field
  std::uint8_t reserved1[256];
  std::int64_t Device;
  double Coverage;
  std::int64_t Mag;
  double XStep;
  double YStep;
  std::uint8_t reserved2[256];
  double AcqE1;
  double AcqE2;
  double AcqE3;
  std::uint8_t reserved3[8];
  double KV;
  double TiltAngle;
  double TiltAxis;
  std::uint8_t reserved4[4];
};

struct CrySetRecord {
  std::uint8_t reserved0[81];
  char ShortText[21];  // ended by the first NUL, or after 21 bytes
  char LongText[81];   // ended by the first NUL, or after 81 bytes
  std::uint8_t reserved1[1];
  float A;
  float B;
  float C;
  float Alpha;
  float Beta;
  float Gamma;
  std::int32_t Code1;
  std::int32_t Code2;
  std::uint8_t reserved2[8344];
};

#pragma pack(pop)

static_assert(sizeof(HeadRecord) == 2148);
static_assert(offsetof(HeadRecord, Author) == 1280);
static_assert(offsetof(HeadRecord, Device) == 1792);
static_assert(offsetof(HeadRecord, Coverage) == 1800);
static_assert(offsetof(HeadRecord, Mag) == 1808);
static_assert(offsetof(HeadRecord, XStep) == 1816);
static_assert(offsetof(HeadRecord, YStep) == 1824);
static_assert(offsetof(HeadRecord, AcqE1) == 2088);
static_assert(offsetof(HeadRecord, AcqE2) == 2096);
static_assert(offsetof(HeadRecord, AcqE3) == 2104);
static_assert(offsetof(HeadRecord, KV) == 2120);
static_assert(offsetof(HeadRecord, TiltAngle) == 2128);
static_assert(offsetof(HeadRecord, TiltAxis) == 2136);

static_assert(sizeof(CrySetRecord) == 8560);
static_assert(offsetof(CrySetRecord, ShortText) == 81);
static_assert(offsetof(CrySetRecord, LongText) == 102);
static_assert(offsetof(CrySetRecord, A) == 184);
static_assert(offsetof(CrySetRecord, B) == 188);
static_assert(offsetof(CrySetRecord, C) == 192);
static_assert(offsetof(CrySetRecord, Alpha) == 196);
static_assert(offsetof(CrySetRecord, Beta) == 200);
static_assert(offsetof(CrySetRecord, Gamma) == 204);
static_assert(offsetof(CrySetRecord, Code1) == 208);
static_assert(offsetof(CrySetRecord, Code2) == 212);
