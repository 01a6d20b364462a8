// Prints the code points of pageCharacters(), one upper-case hex code point a line, for scripts/build-glyph-fonts.
import { pageCharacters } from './page-characters';

const points = [...pageCharacters().keys()].map((ch) => ch.codePointAt(0) ?? 0).sort((a, b) => a - b);
for (const point of points) console.log(point.toString(16).toUpperCase().padStart(4, '0'));
