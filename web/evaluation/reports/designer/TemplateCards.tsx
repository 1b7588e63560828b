import { Copy, Pencil, Star, Trash2 } from 'lucide-react';
import type { ReportCardTemplateType } from '../api/templateOperations';

const RDC_COLOURS = [
  { title: 'Bleu RDC', colour: '#007FFF' },
  { title: 'Jaune RDC', colour: '#F7D618' },
  { title: 'Rouge RDC', colour: '#CE1126' },
] as const;

function Chip({ children, tone = 'gray' }: { children: string; tone?: 'gray' | 'blue' | 'green' | 'amber' }) {
  const tones = {
    gray: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
    blue: 'bg-blue-100 text-blue-700 dark:bg-blue-900/40 dark:text-blue-300',
    green: 'bg-green-100 text-green-700 dark:bg-green-900/40 dark:text-green-300',
    amber: 'bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300',
  };
  return <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${tones[tone]}`}>{children}</span>;
}

/** A report card in miniature: flag, header band and the table's layout. */
function Thumbnail({ headerColour, primary }: { headerColour: string; primary: boolean }) {
  const rows = primary ? 7 : 5;
  const columns = primary ? 4 : 3;
  return (
    <div
      className="flex h-full flex-col gap-1 rounded border border-gray-200 bg-white p-2 shadow-sm"
      aria-hidden="true"
    >
      <div className="flex items-center gap-1">
        <span className="relative h-3 w-5 overflow-hidden rounded-sm bg-[#007FFF]">
          <span className="absolute left-0.5 top-0.5 h-1 w-1 bg-[#F7D618]" />
          <span className="absolute inset-x-0 top-1 h-0.5 -rotate-12 bg-[#CE1126]" />
        </span>
        <span className="h-3 w-3 rounded-full border border-amber-400 bg-amber-100" />
        <span className="h-1 flex-1 rounded bg-gray-200" />
      </div>
      <div className="h-2.5 rounded-sm" style={{ background: headerColour }} />
      <div className="grid flex-1 gap-0.5" style={{ gridTemplateRows: `repeat(${rows}, 1fr)` }}>
        {Array.from({ length: rows }, (_, r) => (
          <div
            key={r}
            className="grid gap-0.5"
            style={{ gridTemplateColumns: `2fr repeat(${columns}, 1fr)` }}
          >
            {Array.from({ length: columns + 1 }, (_, c) => (
              <span key={c} className={r === 0 ? 'rounded-sm bg-gray-300' : 'rounded-sm bg-gray-100'} />
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}

function ColourDots({ dots }: { dots: readonly { title: string; colour: string }[] }) {
  return (
    <div className="flex gap-1">
      {dots.map((d) => (
        <span
          key={d.title}
          title={d.title}
          className="h-4 w-4 rounded-full border-2 border-white shadow"
          style={{ background: d.colour }}
        />
      ))}
    </div>
  );
}

export function scopeText(template: Pick<ReportCardTemplateType, 'appliedToAll' | 'classIds'>): string {
  if (template.appliedToAll) return 'Appliqué à toutes les classes';
  const count = template.classIds?.length ?? 0;
  return count > 0 ? `${count} classe(s) assignée(s)` : 'Aucune classe assignée';
}

export interface TemplateCardProps {
  template: ReportCardTemplateType;
  updating: boolean;
  onEdit: () => void;
  onDuplicate: () => void;
  onSetDefault: () => void;
  onDelete: () => void;
}

export function TemplateCard({
  template,
  updating,
  onEdit,
  onDuplicate,
  onSetDefault,
  onDelete,
}: TemplateCardProps) {
  const primaryDesign = template.design === 'OFFICIAL_RDC_PRIMAIRE';
  return (
    <article
      className="flex flex-col overflow-hidden rounded-xl border border-gray-200 bg-white shadow-sm dark:border-gray-800 dark:bg-gray-900"
      data-testid="template-card"
      aria-label={template.name}
    >
      <div className="relative h-40 bg-gray-50 p-3 dark:bg-gray-800/50">
        <Thumbnail headerColour={template.primaryColor || '#003366'} primary={primaryDesign} />
        {template.isDefault && (
          <span className="absolute left-2 top-2 flex items-center gap-1 rounded-full bg-amber-500 px-2 py-0.5 text-xs font-semibold text-white">
            <Star className="h-3 w-3" aria-hidden="true" />
            Par défaut
          </span>
        )}
        <div className="absolute bottom-2 right-2">
          <ColourDots
            dots={[
              { title: 'Couleur principale', colour: template.primaryColor },
              { title: 'Couleur secondaire', colour: template.secondaryColor },
              { title: "Couleur d'accent", colour: template.accentColor },
            ]}
          />
        </div>
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h3 className="font-semibold text-gray-900 dark:text-white">{template.name}</h3>
        <p className="line-clamp-2 text-sm text-gray-500 dark:text-gray-400">
          {template.description || 'Aucune description'}
        </p>
        <div className="flex flex-wrap gap-1">
          <Chip tone="blue">{template.format === 'CLASSIC' ? 'Classique' : 'Compétences'}</Chip>
          <Chip tone="green">{primaryDesign ? 'Officiel RDC Primaire' : 'Officiel RDC'}</Chip>
          {template.showQRCode && <Chip>QR Code</Chip>}
          {template.showRank && <Chip>Classement</Chip>}
        </div>
        <p className="text-xs text-gray-500 dark:text-gray-400">{scopeText(template)}</p>
        <div className="mt-auto flex flex-wrap items-center gap-2 pt-2">
          <button
            type="button"
            onClick={onEdit}
            disabled={updating}
            className="flex items-center gap-1 rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
          >
            <Pencil className="h-3.5 w-3.5" aria-hidden="true" />
            Modifier
          </button>
          <button
            type="button"
            title="Dupliquer"
            aria-label="Dupliquer"
            onClick={onDuplicate}
            className="rounded-lg border border-gray-300 p-1.5 text-gray-600 hover:bg-gray-50 dark:border-gray-700 dark:text-gray-300 dark:hover:bg-gray-800"
          >
            <Copy className="h-4 w-4" aria-hidden="true" />
          </button>
          {!template.isDefault && (
            <>
              <button
                type="button"
                onClick={onSetDefault}
                disabled={updating}
                className="rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:border-gray-700 dark:text-gray-300 dark:hover:bg-gray-800"
              >
                Définir par défaut
              </button>
              <button
                type="button"
                onClick={onDelete}
                className="flex items-center gap-1 rounded-lg px-2 py-1.5 text-sm text-red-600 hover:bg-red-50 dark:hover:bg-red-950/40"
              >
                <Trash2 className="h-3.5 w-3.5" aria-hidden="true" />
                Supprimer
              </button>
            </>
          )}
        </div>
      </div>
    </article>
  );
}

export const OFFICIAL_CARDS = [
  {
    design: 'OFFICIAL_RDC',
    badge: 'Officiel',
    title: 'Design Officiel RDC',
    description: "Format Ministère de l'EPSP, 2 semestres, emblème officiel",
    chips: ['Officiel', 'EPSP', 'Repêchage'],
    button: 'Créer un modèle officiel RDC',
  },
  {
    design: 'OFFICIAL_RDC_PRIMAIRE',
    badge: 'Primaire',
    title: 'Design Officiel RDC — Primaire',
    description: "Format Ministère de l'EPSP, 3 trimestres, domaines hiérarchiques",
    chips: ['Primaire', 'EPSP', '3 Trimestres'],
    button: 'Créer un modèle officiel Primaire',
  },
] as const;

export function OfficialDesignCard({
  card,
  onOpen,
}: {
  card: (typeof OFFICIAL_CARDS)[number];
  onOpen: () => void;
}) {
  return (
    <article
      className="flex cursor-pointer flex-col overflow-hidden rounded-xl border-2 border-dashed border-blue-300 bg-blue-50/40 shadow-sm hover:border-blue-500 dark:border-blue-800 dark:bg-blue-950/20"
      data-testid="official-design-card"
      aria-label={card.title}
      onClick={onOpen}
    >
      <div className="relative h-40 p-3">
        <Thumbnail headerColour="#007FFF" primary={card.design === 'OFFICIAL_RDC_PRIMAIRE'} />
        <span className="absolute right-2 top-2 rounded-full bg-blue-600 px-2 py-0.5 text-xs font-semibold text-white">
          {card.badge}
        </span>
        <div className="absolute bottom-2 right-2">
          <ColourDots dots={RDC_COLOURS} />
        </div>
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h3 className="font-semibold text-gray-900 dark:text-white">{card.title}</h3>
        <p className="text-sm text-gray-500 dark:text-gray-400">{card.description}</p>
        <div className="flex flex-wrap gap-1">
          {card.chips.map((c) => (
            <Chip key={c} tone="amber">
              {c}
            </Chip>
          ))}
        </div>
        <button
          type="button"
          className="mt-auto rounded-lg bg-blue-600 px-3 py-2 text-sm font-medium text-white hover:bg-blue-700"
        >
          {card.button}
        </button>
      </div>
    </article>
  );
}

export function TemplateCardSkeleton() {
  return (
    <div
      className="h-80 animate-pulse rounded-xl border border-gray-200 bg-gray-100 dark:border-gray-800 dark:bg-gray-800"
      data-testid="template-card-skeleton"
    />
  );
}
