// The image checksum of the device link, CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no reflection,
// no final XOR). Backups keep it per slot so a stored set can be checked against what was read from the pedal.

export function imageChecksum(bytes: ArrayLike<number>): number {
  let crc = 0xffff;
  for (let i = 0; i < bytes.length; i++) {
    crc ^= (bytes[i] ?? 0) << 8;
    for (let bit = 0; bit < 8; bit++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}
