import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const webTestsDir = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
export const repoRoot = path.resolve(webTestsDir, '..', '..');
export const playsDir = path.join(repoRoot, 'tests', 'e2e');
