// The interface's own pure modules in Node, so a test can compare what the page drew with what those modules
// compute for the same input. Bundled on the fly by the esbuild that comes with the interface's packages.

import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../ui');

// `source`: TypeScript with imports relative to ui/src, e.g. "export { clear } from './common/frame-buffer';".
export async function importUi(source) {
  const esbuild = createRequire(join(uiDir, 'package.json'))('esbuild');
  const built = await esbuild.build({
    stdin: { contents: source, resolveDir: join(uiDir, 'src'), loader: 'ts', sourcefile: 'ui-modules.ts' },
    bundle: true,
    format: 'esm',
    platform: 'neutral',
    write: false,
    logLevel: 'silent',
  });
  const code = built.outputFiles[0].text;
  return import(`data:text/javascript;base64,${Buffer.from(code).toString('base64')}`);
}
