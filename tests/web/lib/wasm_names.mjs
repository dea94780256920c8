// The function names of a WebAssembly module's "name" section (present when the program was
// linked with --profiling-funcs): a Map from function index (imports counted) to name.
import fs from 'node:fs';

function reader(bytes, at, end) {
  return {
    at,
    end,
    u32() {
      let value = 0, shift = 0, b;
      do {
        if (this.at >= this.end) throw new Error('a number runs past its section');
        b = bytes[this.at++];
        value += (b & 0x7f) * 2 ** shift;
        shift += 7;
      } while (b & 0x80);
      return value;
    },
    text() {
      const n = this.u32();
      if (this.at + n > this.end) throw new Error('a name runs past its section');
      const s = Buffer.from(bytes.buffer, bytes.byteOffset + this.at, n).toString('utf8');
      this.at += n;
      return s;
    },
  };
}

export function wasmFunctionNames(file) {
  const bytes = fs.readFileSync(file);
  const names = new Map();
  if (bytes.length < 8 || bytes.readUInt32LE(0) !== 0x6d736100) throw new Error(`${file} is not a WebAssembly module`);
  const r = reader(bytes, 8, bytes.length);
  while (r.at < r.end) {
    const id = bytes[r.at++];
    const size = r.u32();
    const sectionEnd = r.at + size;
    if (id === 0) {
      const s = reader(bytes, r.at, sectionEnd);
      if (s.text() === 'name') {
        while (s.at < sectionEnd) {
          const kind = bytes[s.at++];
          const length = s.u32();
          const next = s.at + length;
          if (kind === 1) {
            const sub = reader(bytes, s.at, next);
            for (let n = sub.u32(); n > 0; n--) {
              const index = sub.u32();
              names.set(index, sub.text());
            }
          }
          s.at = next;
        }
      }
    }
    r.at = sectionEnd;
  }
  return names;
}
