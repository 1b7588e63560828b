import { AnimatePresence, motion } from 'framer-motion';
import { ChevronDown, ChevronRight, Folder, FolderOpen, FolderTree, GraduationCap } from 'lucide-react';
import type { SchoolTreeNode } from '../types/classes';

interface SchoolTreeViewProps {
  nodes: SchoolTreeNode[];
  expanded: string[];
  currentClassId: string | null;
  onToggle: (nodeId: string) => void;
  onOpenClass: (node: SchoolTreeNode) => void;
}

function cycleTint(name: string): string {
  if (name.includes('Maternelle')) return 'bg-pink-50 dark:bg-pink-900/20';
  if (name.includes('Primaire')) return 'bg-blue-50 dark:bg-blue-900/20';
  return 'bg-purple-50 dark:bg-purple-900/20';
}

function TreeRow({
  node,
  depth,
  ...props
}: Omit<SchoolTreeViewProps, 'nodes'> & { node: SchoolTreeNode; depth: number }) {
  const hasChildren = (node.children?.length ?? 0) > 0;
  const open = props.expanded.includes(node.id);
  const isClass = node.type === 'class';
  const current = isClass && props.currentClassId === node.id;
  const activate = () => (isClass ? props.onOpenClass(node) : hasChildren && props.onToggle(node.id));
  const FolderIcon = open ? FolderOpen : Folder;

  return (
    <li>
      <div
        role="treeitem"
        aria-expanded={hasChildren ? open : undefined}
        aria-selected={current}
        tabIndex={0}
        onClick={activate}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            activate();
          }
        }}
        style={{ paddingLeft: 12 + depth * 24 }}
        className={`flex cursor-pointer items-center gap-2 rounded-lg py-2 pr-3 text-sm hover:bg-gray-100 dark:hover:bg-gray-800 ${
          node.type === 'cycle' ? cycleTint(node.name) : ''
        } ${current ? 'ring-2 ring-blue-500' : ''}`}
      >
        {hasChildren ? (
          <button
            type="button"
            aria-label={open ? 'Replier' : 'Déplier'}
            onClick={(event) => {
              event.stopPropagation();
              props.onToggle(node.id);
            }}
            className="rounded p-0.5 text-gray-500 hover:bg-gray-200 dark:hover:bg-gray-700"
          >
            {open ? <ChevronDown className="h-4 w-4" /> : <ChevronRight className="h-4 w-4" />}
          </button>
        ) : (
          <span className="w-5" />
        )}
        {isClass ? (
          <GraduationCap className="h-4 w-4 text-blue-600" aria-hidden="true" />
        ) : (
          <FolderIcon className="h-4 w-4 text-amber-600" aria-hidden="true" />
        )}
        <span className="flex-1 truncate font-medium text-gray-900 dark:text-white">{node.name}</span>
        <span className="text-xs text-gray-500">{node.data.effectif} élèves</span>
        {isClass && (
          <>
            <span className="text-xs text-gray-500">{node.data.subjects ?? 0} matières</span>
            {node.data.titulaire && (
              <span className="max-w-[100px] truncate text-xs text-gray-500">{node.data.titulaire}</span>
            )}
          </>
        )}
      </div>
      <AnimatePresence initial={false}>
        {hasChildren && open && (
          <motion.ul
            role="group"
            initial={{ height: 0, opacity: 0 }}
            animate={{ height: 'auto', opacity: 1 }}
            exit={{ height: 0, opacity: 0 }}
            transition={{ duration: 0.15 }}
            className="overflow-hidden"
          >
            {node.children?.map((child) => (
              <TreeRow key={child.id} node={child} depth={depth + 1} {...props} />
            ))}
          </motion.ul>
        )}
      </AnimatePresence>
    </li>
  );
}

export function SchoolTreeView({ nodes, ...props }: SchoolTreeViewProps) {
  if (nodes.length === 0) {
    return (
      <div className="py-12 text-center">
        <FolderTree className="mx-auto mb-3 h-10 w-10 text-gray-400" aria-hidden="true" />
        <p className="font-medium text-gray-900 dark:text-white">Aucune classe créée</p>
        <p className="text-sm text-gray-500">Commencez par créer vos classes</p>
      </div>
    );
  }
  return (
    <ul role="tree" aria-label="Structure de l'école" className="space-y-1">
      {nodes.map((node) => (
        <TreeRow key={node.id} node={node} depth={0} {...props} />
      ))}
    </ul>
  );
}
