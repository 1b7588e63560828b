import {
  Kind,
  print,
  type ArgumentNode,
  type DefinitionNode,
  type DocumentNode,
  type FieldNode,
  type FragmentDefinitionNode,
  type SelectionNode,
  type SelectionSetNode,
  type VariableDefinitionNode,
} from 'graphql';

// What a document asks of the service, independent of how it is written:
// named fragments are inlined into the selection that spreads them, fields
// with the same response key are merged, and fields, arguments and variables
// are sorted. Two documents with the same canonical form send the same
// request shape and get the same answer.

type Fragments = Map<string, FragmentDefinitionNode>;

const byName = <T extends { name: { value: string } }>(a: T, b: T) =>
  a.name.value.localeCompare(b.name.value);

function fragmentsOf(doc: DocumentNode): Fragments {
  const map: Fragments = new Map();
  for (const def of doc.definitions) {
    if (def.kind !== Kind.FRAGMENT_DEFINITION) continue;
    if (map.has(def.name.value)) throw new Error(`fragment ${def.name.value} is defined twice`);
    map.set(def.name.value, def);
  }
  return map;
}

const responseKey = (field: FieldNode) => field.alias?.value ?? field.name.value;

/** The fields that a selection set asks for, fragments inlined, in source order. */
function collectFields(
  set: SelectionSetNode,
  fragments: Fragments,
  out: Map<string, FieldNode[]>,
  seen: string[] = [],
): Map<string, FieldNode[]> {
  for (const selection of set.selections as readonly SelectionNode[]) {
    if (selection.directives?.length && selection.kind !== Kind.FIELD) {
      throw new Error('a conditional fragment has no canonical form here');
    }
    if (selection.kind === Kind.FIELD) {
      const key = responseKey(selection);
      out.set(key, [...(out.get(key) ?? []), selection]);
    } else if (selection.kind === Kind.FRAGMENT_SPREAD) {
      const name = selection.name.value;
      const fragment = fragments.get(name);
      if (!fragment) throw new Error(`fragment ${name} is spread but not defined`);
      if (seen.includes(name)) throw new Error(`fragment ${name} spreads itself`);
      collectFields(fragment.selectionSet, fragments, out, [...seen, name]);
    } else {
      if (selection.typeCondition) throw new Error('a typed inline fragment has no canonical form here');
      collectFields(selection.selectionSet, fragments, out, seen);
    }
  }
  return out;
}

const sortedArguments = (args: readonly ArgumentNode[] | undefined) => [...(args ?? [])].sort(byName);

function canonicalSelectionSet(sets: SelectionSetNode[], fragments: Fragments): SelectionSetNode {
  const fields = new Map<string, FieldNode[]>();
  for (const set of sets) collectFields(set, fragments, fields);
  const selections = [...fields.keys()].sort().map((key) => {
    const same = fields.get(key)!;
    const first = same[0];
    const signature = (f: FieldNode) =>
      `${f.name.value}(${sortedArguments(f.arguments).map(print).join(', ')})`;
    if (same.some((f) => signature(f) !== signature(first) || !f.selectionSet !== !first.selectionSet)) {
      throw new Error(`the fields under "${key}" conflict`);
    }
    const subSets = same.flatMap((f) => (f.selectionSet ? [f.selectionSet] : []));
    const field: FieldNode = {
      kind: Kind.FIELD,
      alias: first.alias && first.alias.value !== first.name.value ? first.alias : undefined,
      name: first.name,
      arguments: sortedArguments(first.arguments),
      directives: first.directives,
      selectionSet: subSets.length ? canonicalSelectionSet(subSets, fragments) : undefined,
    };
    return field;
  });
  return { kind: Kind.SELECTION_SET, selections };
}

const byVariable = (a: VariableDefinitionNode, b: VariableDefinitionNode) =>
  a.variable.name.value.localeCompare(b.variable.name.value);

/**
 * The canonical text of a document: its operations with fragments inlined;
 * a document without an operation stands for its first fragment (the one
 * that it exports, followed by those that it spreads).
 */
export function canonicalDocument(doc: DocumentNode): string {
  const fragments = fragmentsOf(doc);
  const operations = doc.definitions.filter((d) => d.kind === Kind.OPERATION_DEFINITION);
  const roots: DefinitionNode[] = operations.length
    ? operations.map((op) => ({
        ...op,
        loc: undefined,
        variableDefinitions: [...(op.variableDefinitions ?? [])].sort(byVariable),
        selectionSet: canonicalSelectionSet([op.selectionSet], fragments),
      }))
    : doc.definitions.slice(0, 1).map((d) => {
        if (d.kind !== Kind.FRAGMENT_DEFINITION)
          throw new Error('a document without an operation or fragment');
        return { ...d, loc: undefined, selectionSet: canonicalSelectionSet([d.selectionSet], fragments) };
      });
  return print({ kind: Kind.DOCUMENT, definitions: roots });
}

const isDocument = (value: unknown): value is DocumentNode =>
  typeof value === 'object' && value !== null && (value as DocumentNode).kind === Kind.DOCUMENT;

/**
 * The documents that a module exports, by export name; an exported object of
 * documents (a table of operations) gives one entry per member.
 */
export function exportedDocuments(module: Record<string, unknown>): Array<[string, DocumentNode]> {
  const found: Array<[string, DocumentNode]> = [];
  for (const [name, value] of Object.entries(module)) {
    if (isDocument(value)) found.push([name, value]);
    else if (typeof value === 'object' && value !== null && Object.values(value).some(isDocument)) {
      for (const [key, member] of Object.entries(value))
        if (isDocument(member)) found.push([`${name}.${key}`, member]);
    }
  }
  return found.sort(([a], [b]) => a.localeCompare(b));
}

const HEADER = '# ';

/** The documents of several modules, each named by its file and export. */
export function moduleDocuments(
  modules: Record<string, Record<string, unknown>>,
): Array<[string, DocumentNode]> {
  return Object.entries(modules).flatMap(([file, module]) =>
    exportedDocuments(module).map(([name, doc]): [string, DocumentNode] => [`${file} ${name}`, doc]),
  );
}

/** The fixture text of named documents: a `# name` line, then the canonical document. */
export function canonicalFixture(documents: Array<[string, DocumentNode]>): string {
  return documents.map(([name, doc]) => `${HEADER}${name}\n${canonicalDocument(doc)}\n`).join('\n');
}

/** Reads a fixture written by `canonicalFixture` back, entry name to canonical text. */
export function parseCanonicalFixture(text: string): Map<string, string> {
  const entries = new Map<string, string>();
  for (const chunk of text.split(new RegExp(`^${HEADER}`, 'm')).slice(1)) {
    const newline = chunk.indexOf('\n');
    entries.set(chunk.slice(0, newline), chunk.slice(newline + 1).trim());
  }
  return entries;
}
