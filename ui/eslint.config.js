import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import tseslint from 'typescript-eslint';

const ROOMS = [
  'shell', 'editor', 'mirror', 'monitors', 'library', 'banks', 'storage', 'drop', 'update', 'history', 'explore', 'compare',
];

function roomImportRules() {
  const inner = (room) => ({
    group: [`**/${room}/**`, `!**/${room}/index`, `!**/${room}/index.ts`],
    message: `other rooms import ${room}/ through its index.ts`,
  });
  const rule = (rooms) => ({ 'no-restricted-imports': ['error', { patterns: rooms.map(inner) }] });
  return [
    { files: ['src/**/*.ts'], rules: rule(ROOMS) },
    ...ROOMS.map((room) => ({ files: [`src/${room}/**/*.ts`], rules: rule(ROOMS.filter((r) => r !== room)) })),
  ];
}

export default defineConfig(
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  tseslint.configs.strictTypeChecked,
  {
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      '@typescript-eslint/restrict-template-expressions': ['error', { allowNumber: true }],
    },
  },
  // A page's inner files are its own: other rooms go through its index.ts (or common/ for what several share).
  ...roomImportRules(),
  // This file itself is plain JavaScript outside the TypeScript project.
  { files: ['**/*.js'], extends: [tseslint.configs.disableTypeChecked] },
);
