#!/usr/bin/env python3
"""Lists a PE program's delay-loaded imports: one line "DLL NAME SLOT" per
imported name. SLOT is what the program's address slot for the name holds
before the first call: "code" when it points into the program's code (the
thunk that binds the name on that call), else the value itself in hex (0: the
first call would jump to address 0). The descriptors are found through the delay import directory when the
linker filled it in, and otherwise (GNU ld leaves it empty) by the
descriptors' own shape: attribute 1 (addresses are RVAs), a DLL name, module
handle, address and name tables inside the image.

Usage: delay_imports.py PROGRAM.exe"""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("%s: not a PE image" % path)
    sections_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    wide = magic == 0x20B
    directories = optional + (112 if wide else 96)
    image_base = struct.unpack_from("<Q" if wide else "<I", data, optional + (24 if wide else 28))[0]
    sections, code = [], []
    for i in range(sections_count):
        header = optional + optional_size + 40 * i
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
        characteristics = struct.unpack_from("<I", data, header + 36)[0]
        sections.append((rva, max(size, raw_size), raw, raw_size))
        if characteristics & 0x20000000:  # IMAGE_SCN_MEM_EXECUTE
            code.append((rva, max(size, raw_size)))

    def offset(rva):
        for start, size, raw, raw_size in sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw + rva - start
        return None

    def text(rva):
        at = offset(rva)
        if at is None:
            return None
        end = data.find(b"\0", at)
        return data[at:end].decode("ascii", "replace") if end >= 0 else None

    def slot(at):
        value = struct.unpack_from("<Q" if wide else "<I", data, at)[0] if at is not None else 0
        rva = value - image_base
        return "code" if any(start <= rva < start + size for start, size in code) else "0x%x" % value

    def names(descriptor):
        attributes, dll, module, iat, int_ = struct.unpack_from("<5I", data, descriptor)
        entries, at, n = [], offset(int_), 0
        step, high = (8, 1 << 63) if wide else (4, 1 << 31)
        while at is not None:
            entry = struct.unpack_from("<Q" if wide else "<I", data, at)[0]
            if entry == 0:
                break
            name = "#%d" % (entry & 0xFFFF) if entry & high else text((entry & 0x7FFFFFFF) + 2)
            entries.append((name, slot(offset(iat + n * step))))
            at += step
            n += 1
        return text(dll), entries

    found = []
    directory_rva, directory_size = struct.unpack_from("<II", data, directories + 13 * 8)
    if directory_rva:
        at = offset(directory_rva)
        while at is not None and any(data[at:at + 32]):
            found.append(names(at))
            at += 32
    else:
        for start, size, raw, raw_size in sections:
            for at in range(raw, raw + raw_size - 32, 4):
                attributes, dll, module, iat, int_ = struct.unpack_from("<5I", data, at)
                if attributes != 1 or not all(offset(x) is not None for x in (dll, module, iat, int_)):
                    continue
                name = text(dll)
                if name and name.lower().endswith(".dll"):
                    found.append(names(at))
    for dll, entries in found:
        for name, value in entries:
            print(dll, name, value)


if __name__ == "__main__":
    main(sys.argv[1])
