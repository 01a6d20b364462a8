// A text for the page as its logic decides it: a key of the string table with its arguments, or a fixed text
// (list placeholders, short status words, built labels) that is shown as it stands. The DOM layer looks keys up
// when it shows them and sets the result with textContent.

export type TextArgs = Readonly<Record<string, string | number>>;

// The keys these pages name.
export type PageKey =
  | 'lib.items'
  | 'lib.slots'
  | 'lib.note.place'
  | 'info.empty'
  | 'info.updated'
  | 'badge.editing'
  | 'badge.bank.title'
  | 'confirm.delete'
  | 'confirm.overwrite_slot'
  | 'confirm.overwrite_lib'
  | 'confirm.restore_all'
  | 'confirm.replace'
  | 'confirm.schedule_update'
  | 'confirm.delete_all'
  | 'picker.select'
  | 'picker.footer.overwrite'
  | 'picker.auditioning'
  | 'restore.pick'
  | 'restore.to'
  | 'restore.file_missing'
  | 'restore.done_one'
  | 'restore.done_all'
  | 'restore.done_failed'
  | 'bank.fs.title'
  | 'bank.current.title'
  | 'bank.switch.title'
  | 'bank.cell.title'
  | 'sto.rejected'
  | 'sto.cant_import'
  | 'sto.extra_files'
  | 'sto.note.place'
  | 'sto.note.delete'
  | 'sto.local.empty'
  | 'fw.current'
  | 'fw.invalid'
  | 'fw.note.place'
  | 'fw.device.empty'
  | 'fw.local.empty'
  | 'fw.scheduled'
  | 'drop.sidecar'
  | 'drop.unsupported'
  | 'drop.canceled'
  | 'drop.busy'
  | 'drop.sidecar_alone'
  | 'drop.choose.msg'
  | 'upd.title'
  | 'upd.msg'
  | 'busy.update'
  | 'busy.update_restarted'
  // "{n} slots, verified"
  | 'bak.verified'
  // "check failed: slots {slots} missing or changed" (slots as "3, 17, 90")
  | 'bak.verify_failed'
  // " (file changed since the backup)"
  | 'restore.file_changed'
  // ", {n} empty slots left as they are"
  | 'restore.done_skipped'
  // The device slots' sync marks and their tooltips.
  | 'sync.same'
  | 'sync.same.title'
  | 'sync.differs'
  | 'sync.differs.title'
  | 'sync.unchecked'
  | 'sync.unchecked.title'
  | 'sync.edited'
  | 'sync.edited.title'
  // The backup taken before slots are overwritten.
  | 'bak.safety'
  | 'bak.safety_failed';

export interface Keyed {
  readonly key: PageKey;
  readonly args?: TextArgs;
}

// A string is a fixed text; a Keyed text is looked up.
export type UiText = string | Keyed;

export const keyed = (key: PageKey, args?: TextArgs): Keyed => (args ? { key, args } : { key });
