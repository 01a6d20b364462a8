// How the panels read the edit buffer: one value per parameter id, undefined where there is none.

export type ParamReader = (id: number) => number | undefined;

// Reads a 256-byte preset image; make it once per image, not per frame.
export function paramsFromImage(image: ArrayLike<number>): ParamReader {
  return (id) => (id >= 0 && id < image.length ? image[id] : undefined);
}

export const paramOr0 = (p: ParamReader, id: number): number => p(id) ?? 0;
