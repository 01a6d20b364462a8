// Which storage library pane a drag is over, so WAV files dropped on it need no kind dialog.

export interface Pane {
  readonly kind: 'table' | 'sample';
  // The pane's client rectangle (getBoundingClientRect); a hidden pane has no size and is never hit.
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

// `x`, `y` in device pixels as the window reports them, divided by the device pixel ratio. Panes are only a
// target while the pedal's drive is mounted.
export function hitPane(
  x: number,
  y: number,
  pixelRatio: number,
  panes: readonly Pane[],
  mounted: boolean,
): 'table' | 'sample' | null {
  if (!mounted || !(pixelRatio > 0)) return null;
  const cx = x / pixelRatio;
  const cy = y / pixelRatio;
  const hit = panes.find((p) => cx >= p.left && cx < p.left + p.width && cy >= p.top && cy < p.top + p.height);
  return hit?.kind ?? null;
}
