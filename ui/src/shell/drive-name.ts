// The name a player knows the pedal's drive by: the last part of its mount folder ("VORLANE" of
// "/media/p/VORLANE"), or the path itself when it has none (a drive root such as "E:\").

export function driveName(mount: string): string {
  const parts = mount.split(/[/\\]+/).filter((p) => p !== '');
  const last = parts.at(-1);
  return last === undefined || /^[A-Za-z]:$/.test(last) ? mount : last;
}
