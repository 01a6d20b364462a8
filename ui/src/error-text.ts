// The text of a failure: the core's error text as it came (an Error's message), or the value as text.
export function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}
