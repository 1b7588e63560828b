// Each page area extends the development service in a file of its own under areas/:
//   export const sdl = `extend type Query { ... }` (types, inputs, extensions)
//   export function seed(data) { ... }              (adds its demo data at every reset)
//   export function createResolvers(service) { return { Query: {...}, Mutation: {...} } }
import { readdirSync } from 'node:fs';

const dir = new URL('./areas/', import.meta.url);
const files = readdirSync(dir)
  .filter((f) => f.endsWith('.mjs') && !f.endsWith('.test.mjs'))
  .sort();

export const AREAS = await Promise.all(files.map((f) => import(new URL(f, dir).href)));
