#!/usr/bin/env python3
"""Checks a Windows DLL of the build as the host meets it, from the file alone.

  check_dll.py --objdump OBJDUMP DLL --imports ALLOWED... [--entry-points LIST]
               [--resources] [--bitmaps ID...]

- imports: the DLLs it imports from are among ALLOWED (case ignored);
- --entry-points: it exports exactly the entry points of LIST (lines
  {"Name", arguments}) and DllMain, under their plain names, and each one
  pops 4 bytes per argument: every `ret` of its code says so (stdcall);
- --resources: string 1 "MF2", string 2 "Kanvo", raw data 200 the 32-bit
  little-endian value 0x59082516, a version block of file and product
  version 1.0.0.0 whose every string is empty; --bitmaps: those bitmaps
  too, each a device-independent bitmap.

Prints what it checked; fails with every fault it found.
"""
import argparse
import re
import struct
import subprocess
import sys

RT_BITMAP, RT_STRING, RT_RCDATA, RT_VERSION = 2, 6, 10, 16


class Faults:
    def __init__(self):
        self.found = []

    def check(self, ok, text):
        if not ok:
            self.found.append(text)
        return ok


# ---- Reading the PE file ----------------------------------------------------

class PeFile:
    def __init__(self, path):
        self.data = open(path, 'rb').read()
        d = self.data
        pe = struct.unpack_from('<I', d, 0x3C)[0]
        if d[pe:pe + 4] != b'PE\0\0':
            raise ValueError(path + ' is not a PE file')
        sections, optional_size = struct.unpack_from('<H12xH', d, pe + 6)
        optional = pe + 24
        if struct.unpack_from('<H', d, optional)[0] != 0x10B:
            raise ValueError(path + ' is not a 32-bit PE file')
        self.image_base = struct.unpack_from('<I', d, optional + 28)[0]
        self.resource_rva, self.resource_size = struct.unpack_from('<II', d, optional + 96 + 8 * 2)
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            vsize, rva, raw_size, raw = struct.unpack_from('<IIII', d, at + 8)
            self.sections.append((rva, max(vsize, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError('address 0x%x lies in no section' % rva)

    def resources(self):
        """{(type, id): bytes} of the numbered resources (first language)."""
        found = {}
        if not self.resource_rva:
            return found
        base = self.offset(self.resource_rva)

        def entries(directory):
            named, numbered = struct.unpack_from('<HH', self.data, base + directory + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from('<II', self.data, base + directory + 16 + 8 * i)
                yield name, target

        for type_id, types in entries(0):
            if type_id & 0x80000000 or not types & 0x80000000:
                continue
            for res_id, languages in entries(types & 0x7FFFFFFF):
                if res_id & 0x80000000 or not languages & 0x80000000:
                    continue
                for _, leaf in entries(languages & 0x7FFFFFFF):
                    rva, size = struct.unpack_from('<II', self.data, base + leaf)
                    at = self.offset(rva)
                    found.setdefault((type_id, res_id), self.data[at:at + size])
        return found


def objdump(tool, *arguments):
    return subprocess.run([tool, *arguments], check=True, capture_output=True,
                          text=True).stdout


# ---- Imports -----------------------------------------------------------------

def check_imports(tool, path, allowed, faults):
    imported = re.findall(r'DLL Name: (\S+)', objdump(tool, '-p', path))
    allowed = {a.lower() for a in allowed}
    for name in imported:
        faults.check(name.lower() in allowed, 'imports from %s, not a system DLL or ours' % name)
    print('imports: ' + ', '.join(imported))


# ---- Exports and the bytes each pops ---------------------------------------------

def read_entry_points(path):
    found = re.findall(r'\{"(\w+)",\s*(\d+)\}', open(path).read())
    return {name: int(count) for name, count in found}


def exports(tool, path):
    """{name: address} of the export table."""
    text = objdump(tool, '-p', path)
    base = int(re.search(r'^ImageBase\s+([0-9a-fA-F]+)', text, re.M).group(1), 16)
    rvas = {int(i): int(rva, 16)
            for i, rva in re.findall(r'\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA', text)}
    table = text.split('[Ordinal/Name Pointer] Table', 1)
    names = re.findall(r'^\s*\[\s*(\d+)\] (\S+)$', table[1], re.M) if len(table) == 2 else []
    return {name: base + rvas[int(i)] for i, name in names}


def functions(tool, path):
    """{start address: [instruction text]} of the code, split at each symbol."""
    code = {}
    current = None
    for line in objdump(tool, '-d', '--no-show-raw-insn', path).splitlines():
        label = re.match(r'^([0-9a-f]+) <.*>:$', line)
        if label:
            current = code.setdefault(int(label.group(1), 16), [])
            continue
        instruction = re.match(r'^\s*[0-9a-f]+:\s+(.*)$', line)
        if instruction and current is not None:
            current.append(instruction.group(1).strip())
    return code


def popped_bytes(code, start, depth=0):
    """The set of byte counts the returns reachable in the function at `start`
    pop (through direct tail jumps to other functions)."""
    counts = set()
    for insn in code.get(start, []):
        ret = re.match(r'^ret[lw]?\s*(?:\$0x([0-9a-f]+))?$', insn)
        if ret:
            counts.add(int(ret.group(1), 16) if ret.group(1) else 0)
            continue
        jump = re.match(r'^jmp\s+([0-9a-f]+) <', insn)
        if jump and depth < 3:
            target = int(jump.group(1), 16)
            if target in code and target != start:
                counts |= popped_bytes(code, target, depth + 1)
    return counts


def check_exports(tool, path, entry_points, faults):
    table = exports(tool, path)
    expected = set(entry_points) | {'DllMain'}
    for name in sorted(expected - set(table)):
        faults.check(False, 'does not export ' + name)
    for name in sorted(set(table) - expected):
        faults.check(False, 'exports %s, which is no entry point' % name)
    code = functions(tool, path)
    arguments = dict(entry_points, DllMain=3)
    checked = 0
    for name in sorted(expected & set(table)):
        counts = popped_bytes(code, table[name])
        want = 4 * arguments[name]
        if faults.check(counts == {want}, '%s pops %s bytes, not %d' % (
                name, sorted(counts) or 'no', want)):
            checked += 1
    print('exports: %d names, %d of them pop their arguments' % (len(table), checked))


# ---- Resources -------------------------------------------------------------------

def string_block(block):
    strings, at = [], 0
    while at + 2 <= len(block) and len(strings) < 16:
        length = struct.unpack_from('<H', block, at)[0]
        strings.append(block[at + 2:at + 2 + 2 * length].decode('utf-16-le'))
        at += 2 + 2 * length
    return strings


def version_nodes(block, at=0):
    """(key, value bytes, child nodes) of the VS_VERSIONINFO node at `at`."""
    length, value_length, kind = struct.unpack_from('<HHH', block, at)
    end = at + length
    key_end = block.index(b'\0\0', at + 6)
    while (key_end - at - 6) % 2:
        key_end = block.index(b'\0\0', key_end + 1)
    key = block[at + 6:key_end].decode('utf-16-le')
    value_at = (key_end + 2 + 3) & ~3
    value_bytes = value_length * (2 if kind == 1 else 1)
    value = block[value_at:value_at + value_bytes]
    children, child = [], (value_at + value_bytes + 3) & ~3
    while child < end:
        node = version_nodes(block, child)
        children.append(node)
        child = (child + struct.unpack_from('<H', block, child)[0] + 3) & ~3
    return key, value, children


def check_resources(pe, bitmaps, faults):
    res = pe.resources()
    strings = string_block(res.get((RT_STRING, 1), b''))
    strings += [''] * (16 - len(strings))
    faults.check(strings[1] == 'MF2', 'string 1 is %r, not "MF2"' % strings[1])
    faults.check(strings[2] == 'Kanvo', 'string 2 is %r, not "Kanvo"' % strings[2])
    raw = res.get((RT_RCDATA, 200))
    faults.check(raw == struct.pack('<I', 0x59082516), 'raw data 200 is %r' % raw)
    block = res.get((RT_VERSION, 1))
    if faults.check(block is not None, 'no version block'):
        key, fixed, children = version_nodes(block)
        faults.check(key == 'VS_VERSION_INFO', 'the version block is keyed %r' % key)
        if faults.check(len(fixed) == 52, 'the version block has no fixed part'):
            signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<6I', fixed)
            faults.check(signature == 0xFEEF04BD, 'the fixed part has no signature')
            faults.check((file_ms, file_ls) == (0x10000, 0), 'the file version is not 1.0.0.0')
            faults.check((product_ms, product_ls) == (0x10000, 0),
                         'the product version is not 1.0.0.0')

        def strings_of(nodes):
            for k, v, c in nodes:
                if k == 'StringFileInfo':
                    for _, _, entries in c:
                        for name, value, _ in entries:
                            yield name, value.decode('utf-16-le').rstrip('\0')
        for name, value in strings_of(children):
            faults.check(value == '', 'the version string %s is %r, not empty' % (name, value))
    for bitmap in bitmaps:
        data = res.get((RT_BITMAP, bitmap))
        if faults.check(data is not None, 'no bitmap %d' % bitmap):
            faults.check(len(data) >= 40 and struct.unpack_from('<I', data)[0] in (40, 108, 124),
                         'bitmap %d is no device-independent bitmap' % bitmap)
    print('resources: ' + ', '.join('%d/%d' % k for k in sorted(res)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('dll')
    parser.add_argument('--objdump', required=True)
    parser.add_argument('--imports', nargs='+', required=True)
    parser.add_argument('--entry-points')
    parser.add_argument('--resources', action='store_true')
    parser.add_argument('--bitmaps', nargs='*', type=int, default=[])
    args = parser.parse_args()
    faults = Faults()
    check_imports(args.objdump, args.dll, args.imports, faults)
    if args.entry_points:
        check_exports(args.objdump, args.dll, read_entry_points(args.entry_points), faults)
    if args.resources:
        check_resources(PeFile(args.dll), args.bitmaps, faults)
    for fault in faults.found:
        print('FAULT: ' + fault)
    print('%s: %s' % (args.dll, 'faults found' if faults.found else 'as the host expects'))
    return 1 if faults.found else 0


if __name__ == '__main__':
    sys.exit(main())
