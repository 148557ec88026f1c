// The game's icon, drawn at any size, and a small PNG encoder for it (scripts/web-site.mjs):
// a white ball above a tile on the runner's sky. A maskable icon keeps the picture inside the
// middle 80 % that a phone's mask may leave.
import zlib from 'node:zlib';

const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
const SKY_TOP = [159, 216, 245];
const SKY_BOTTOM = [26, 111, 214];
const TILE = [78, 214, 222];
const TILE_EDGE = [32, 150, 170];
const BALL = [255, 255, 255];
const OUTLINE = [24, 32, 48];

// The colour at (u, v) in 0..1 of the picture.
function colourAt(u, v) {
  let c = mix(SKY_TOP, SKY_BOTTOM, v);
  // The tile: a flat ellipse in the lower part, with a darker rim.
  const tx = (u - 0.5) / 0.36;
  const ty = (v - 0.78) / 0.1;
  const tile = tx * tx + ty * ty;
  if (tile <= 1) c = tile > 0.72 ? TILE_EDGE : TILE;
  // The ball's shadow on the tile, and the ball with its outline.
  const sx = (u - 0.5) / 0.13;
  const sy = (v - 0.79) / 0.035;
  if (sx * sx + sy * sy <= 1) c = mix(c, OUTLINE, 0.35);
  const bx = u - 0.5;
  const by = v - 0.42;
  const r = Math.hypot(bx, by);
  if (r <= 0.2) c = r > 0.175 ? OUTLINE : mix(BALL, [210, 225, 240], Math.max(0, (bx + by) / 0.3));
  return c;
}

// RGBA pixels of a size x size icon, 4 x 4 samples a pixel.
export function drawIcon(size, maskable) {
  const out = Buffer.alloc(size * size * 4);
  const scale = maskable ? 0.8 : 1;  // the picture within the mask's safe circle
  const n = 4;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let acc = [0, 0, 0];
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const u = (x + (sx + 0.5) / n) / size;
          const v = (y + (sy + 0.5) / n) / size;
          const c = colourAt(0.5 + (u - 0.5) / scale, 0.5 + (v - 0.5) / scale);
          acc = acc.map((a, i) => a + c[i]);
        }
      }
      const i = (y * size + x) * 4;
      out[i] = Math.round(acc[0] / (n * n));
      out[i + 1] = Math.round(acc[1] / (n * n));
      out[i + 2] = Math.round(acc[2] / (n * n));
      out[i + 3] = 255;
    }
  }
  return out;
}

const CRC = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// A PNG of width x height RGBA pixels (8 bits a channel).
export function encodePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
