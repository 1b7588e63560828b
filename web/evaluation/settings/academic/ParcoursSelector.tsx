import { AlertCircle, ChevronDown, ChevronRight, Loader2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import {
  EDUCATION_TRACKS,
  getGeneralSections,
  getTechnicalSections,
  type EducationTrack,
} from '../../../app/domain/education-system.registry';
import type { UsageRecordFields } from './api/academicOperations';
import { blocksTrack, trackBlockedMessage, type BlockingSection } from './lib/parcours';
import { useTimedMessage } from './lib/useTimedMessage';
import type { ParcoursLists, TrackId } from './types/academicSettings';

export type SectionUsageAnswer = UsageRecordFields & { sectionId?: string | null };

export interface ParcoursSelectorProps extends ParcoursLists {
  onChange: (lists: ParcoursLists) => void;
  onCheckSectionUsage: (sectionId: string) => Promise<SectionUsageAnswer>;
}

const LOG = '[ParcoursSelector]';
const CHECK_FAILED = 'Erreur lors de la vérification. Veuillez réessayer.';

const SECTION_COLOURS: Record<string, string> = {
  SCIENTIFIQUE: 'border-blue-600 bg-blue-600 text-white',
  LITTERAIRE: 'border-purple-600 bg-purple-600 text-white',
  COMMERCIAL: 'border-green-600 bg-green-600 text-white',
  PEDAGOGIQUE: 'border-pink-600 bg-pink-600 text-white',
  ELECTRICITE: 'border-amber-600 bg-amber-600 text-white',
  MECANIQUE: 'border-slate-600 bg-slate-600 text-white',
  CONSTRUCTION: 'border-orange-600 bg-orange-600 text-white',
  COUPE_COUTURE: 'border-rose-600 bg-rose-600 text-white',
  HOTELLERIE: 'border-cyan-600 bg-cyan-600 text-white',
  INFORMATIQUE: 'border-indigo-600 bg-indigo-600 text-white',
};

interface TrackLists {
  sectionsKey: 'enabledSections' | 'enabledTechnicalSections';
  customKey: 'customFilieres' | 'customTechnicalFilieres';
  label: string;
  onSections: string[];
}

const TRACK_LISTS: Record<TrackId, TrackLists> = {
  GENERAL: {
    sectionsKey: 'enabledSections',
    customKey: 'customFilieres',
    label: 'Général',
    onSections: ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'],
  },
  TECHNIQUE: {
    sectionsKey: 'enabledTechnicalSections',
    customKey: 'customTechnicalFilieres',
    label: 'Technique',
    onSections: ['ELECTRICITE', 'MECANIQUE'],
  },
};

function initialOpenTrack(tracks: string[]): TrackId | null {
  if (tracks.includes('GENERAL')) return 'GENERAL';
  if (tracks.includes('TECHNIQUE')) return 'TECHNIQUE';
  return null;
}

/** The Humanités tracks, their sections and the school's own tracks; switching off asks the service first. */
export function ParcoursSelector(props: ParcoursSelectorProps) {
  const { onChange, onCheckSectionUsage } = props;
  const lists: ParcoursLists = {
    secondaryTracks: props.secondaryTracks,
    enabledSections: props.enabledSections,
    customFilieres: props.customFilieres,
    enabledTechnicalSections: props.enabledTechnicalSections,
    customTechnicalFilieres: props.customTechnicalFilieres,
  };

  // Checks end later; they apply their result to the lists as they stand then.
  const latest = useRef(lists);
  useEffect(() => {
    latest.current = {
      secondaryTracks: props.secondaryTracks,
      enabledSections: props.enabledSections,
      customFilieres: props.customFilieres,
      enabledTechnicalSections: props.enabledTechnicalSections,
      customTechnicalFilieres: props.customTechnicalFilieres,
    };
  }, [
    props.secondaryTracks,
    props.enabledSections,
    props.customFilieres,
    props.enabledTechnicalSections,
    props.customTechnicalFilieres,
  ]);

  const [openTrack, setOpenTrack] = useState<TrackId | null>(() => initialOpenTrack(props.secondaryTracks));
  const [checkingTrack, setCheckingTrack] = useState<TrackId | null>(null);
  const [sectionChecking, setSectionChecking] = useState(false);
  const [customText, setCustomText] = useState<Record<TrackId, string>>({ GENERAL: '', TECHNIQUE: '' });
  const { message, show } = useTimedMessage();

  const apply = (change: (current: ParcoursLists) => Partial<ParcoursLists>) => {
    const next = { ...latest.current, ...change(latest.current) };
    latest.current = next;
    onChange(next);
  };

  const check = async (sectionId: string): Promise<SectionUsageAnswer> => {
    const record = await onCheckSectionUsage(sectionId);
    if (record.sectionId && record.sectionId !== sectionId) {
      console.warn(`${LOG} ⚠️ INCOHÉRENCE CACHE: demandé "${sectionId}" mais reçu "${record.sectionId}"`);
    }
    return record;
  };

  const switchTrackOn = (track: TrackId) => {
    const { sectionsKey, onSections } = TRACK_LISTS[track];
    apply((current) => ({
      secondaryTracks: [...current.secondaryTracks, track],
      [sectionsKey]: [...onSections],
    }));
    setOpenTrack(track);
  };

  const switchTrackOff = async (track: TrackId) => {
    const { sectionsKey, customKey, label } = TRACK_LISTS[track];
    const current = latest.current;
    const customs = current[customKey];
    const toCheck = [...current[sectionsKey], ...customs];
    setCheckingTrack(track);
    const blocking: BlockingSection[] = [];
    try {
      for (const id of toCheck) {
        const record = await check(id);
        if (blocksTrack(record)) blocking.push({ id, record });
      }
    } catch (error) {
      console.error(`${LOG} vérification du parcours ${track} impossible`, error);
      show('error', CHECK_FAILED, 4000);
      setCheckingTrack(null);
      return;
    }
    setCheckingTrack(null);
    if (blocking.length > 0) {
      show('error', trackBlockedMessage(label, blocking, customs), 10000);
      return;
    }
    apply((now) => ({
      secondaryTracks: now.secondaryTracks.filter((t) => t !== track),
      [sectionsKey]: [],
      [customKey]: [],
    }));
    setOpenTrack((open) => (open === track ? null : open));
  };

  const toggleTrack = (track: TrackId) => {
    if (checkingTrack === track) return;
    if (latest.current.secondaryTracks.includes(track)) void switchTrackOff(track);
    else switchTrackOn(track);
  };

  const toggleSection = async (track: TrackId, sectionId: string) => {
    const { sectionsKey } = TRACK_LISTS[track];
    if (!latest.current[sectionsKey].includes(sectionId)) {
      apply((current) => ({ [sectionsKey]: [...current[sectionsKey], sectionId] }));
      return;
    }
    setSectionChecking(true);
    try {
      const record = await check(sectionId);
      if (!record.canDisable) {
        show('error', record.errorMessage || `Section utilisée par ${record.classesCount} classe(s)`, 5000);
        return;
      }
      apply((current) => ({ [sectionsKey]: current[sectionsKey].filter((s) => s !== sectionId) }));
    } catch (error) {
      console.error(`${LOG} vérification de la section ${sectionId} impossible`, error);
    } finally {
      setSectionChecking(false);
    }
  };

  const addCustom = (track: TrackId) => {
    const { customKey } = TRACK_LISTS[track];
    const name = customText[track].trim().toUpperCase();
    if (name === '' || latest.current[customKey].includes(name)) return;
    apply((current) => ({ [customKey]: [...current[customKey], name] }));
    setCustomText((texts) => ({ ...texts, [track]: '' }));
  };

  const removeCustom = (track: TrackId, name: string) => {
    const { customKey } = TRACK_LISTS[track];
    apply((current) => ({ [customKey]: current[customKey].filter((n) => n !== name) }));
  };

  const generalOn = lists.secondaryTracks.includes('GENERAL');
  const technicalOn = lists.secondaryTracks.includes('TECHNIQUE');
  const generalCount = lists.enabledSections.length + lists.customFilieres.length;
  const technicalCount = lists.enabledTechnicalSections.length + lists.customTechnicalFilieres.length;

  const renderSections = (track: TrackId) => {
    const { sectionsKey } = TRACK_LISTS[track];
    const sections = track === 'GENERAL' ? getGeneralSections() : getTechnicalSections();
    return (
      <div className="flex flex-wrap gap-2">
        {sections.map((section) => {
          const on = lists[sectionsKey].includes(section.id);
          return (
            <button
              key={section.id}
              type="button"
              aria-pressed={on}
              disabled={sectionChecking}
              onClick={() => void toggleSection(track, section.id)}
              className={`inline-flex items-center gap-1.5 rounded-lg border px-3 py-1.5 text-sm font-medium transition-colors disabled:cursor-not-allowed disabled:opacity-60 ${
                on
                  ? SECTION_COLOURS[section.id]
                  : 'border-gray-300 bg-white text-gray-600 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-300'
              }`}
            >
              <span>
                {section.name} ({section.code})
              </span>
              {on && sectionChecking ? (
                <Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden="true" />
              ) : null}
            </button>
          );
        })}
      </div>
    );
  };

  const renderCustom = (track: TrackId, placeholder: string) => {
    const { customKey } = TRACK_LISTS[track];
    const names = lists[customKey];
    return (
      <div className="space-y-2">
        <div className="text-sm font-medium text-gray-700 dark:text-gray-300">Filières personnalisées</div>
        {names.length === 0 ? (
          <p className="text-sm italic text-gray-500">Aucune filière personnalisée</p>
        ) : (
          <div className="flex flex-wrap gap-2">
            {names.map((name) => (
              <span
                key={name}
                className="inline-flex items-center gap-1 rounded-full bg-gray-100 px-3 py-1 text-sm text-gray-800 dark:bg-gray-700 dark:text-gray-100"
              >
                {name}
                <button
                  type="button"
                  aria-label={`Retirer ${name}`}
                  onClick={() => removeCustom(track, name)}
                  className="rounded-full p-0.5 hover:bg-gray-200 dark:hover:bg-gray-600"
                >
                  <X className="h-3.5 w-3.5" aria-hidden="true" />
                </button>
              </span>
            ))}
          </div>
        )}
        <div className="flex gap-2">
          <input
            type="text"
            value={customText[track]}
            placeholder={placeholder}
            onChange={(e) => setCustomText((texts) => ({ ...texts, [track]: e.target.value }))}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault();
                addCustom(track);
              }
            }}
            className="flex-1 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100"
          />
          <button
            type="button"
            disabled={customText[track].trim() === ''}
            onClick={() => addCustom(track)}
            className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            Ajouter
          </button>
        </div>
      </div>
    );
  };

  const renderTrack = (track: EducationTrack) => {
    const on = lists.secondaryTracks.includes(track.id);
    const checking = checkingTrack === track.id;
    const open = on && openTrack === track.id;
    return (
      <div
        key={track.id}
        className={`rounded-xl border-2 ${
          on
            ? 'border-blue-300 bg-blue-50/40 dark:border-blue-700 dark:bg-blue-900/10'
            : 'border-gray-200 dark:border-gray-700'
        }`}
      >
        <div className="flex items-start gap-3 p-4">
          <button
            type="button"
            role="switch"
            aria-checked={on}
            aria-label={track.name}
            aria-busy={checking}
            onClick={() => toggleTrack(track.id)}
            className={`relative mt-0.5 inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors duration-200 ${
              on ? 'bg-blue-600' : 'bg-gray-300 dark:bg-gray-600'
            }`}
          >
            {checking ? (
              <Loader2 className="mx-auto h-4 w-4 animate-spin text-white" aria-hidden="true" />
            ) : (
              <span
                aria-hidden="true"
                className={`inline-block h-5 w-5 rounded-full bg-white shadow transition-transform duration-200 ${
                  on ? 'translate-x-5' : 'translate-x-0.5'
                }`}
              />
            )}
          </button>
          <button
            type="button"
            aria-expanded={on ? open : undefined}
            onClick={() => {
              if (on) setOpenTrack((current) => (current === track.id ? null : track.id));
            }}
            className="flex min-w-0 flex-1 items-start justify-between gap-2 text-left"
          >
            <span className="min-w-0">
              <span className="block font-semibold text-gray-900 dark:text-white">
                {track.icon} {track.name}
              </span>
              <span className="block text-sm text-gray-500 dark:text-gray-400">
                {checking ? 'Vérification des sections en cours...' : track.description}
              </span>
            </span>
            {on ? (
              open ? (
                <ChevronDown className="h-5 w-5 shrink-0 text-gray-500" aria-hidden="true" />
              ) : (
                <ChevronRight className="h-5 w-5 shrink-0 text-gray-500" aria-hidden="true" />
              )
            ) : null}
          </button>
        </div>
        {open ? (
          <div className="space-y-4 border-t border-gray-200 p-4 dark:border-gray-700">
            <div className="space-y-2">
              <div className="text-sm font-medium text-gray-700 dark:text-gray-300">
                {track.id === 'GENERAL' ? 'Sections académiques' : 'Sections professionnelles'}
              </div>
              {renderSections(track.id)}
            </div>
            {renderCustom(
              track.id,
              track.id === 'GENERAL' ? 'Ex: BIOLOGIE MÉDICALE...' : 'Ex: AGRICULTURE, SOUDURE...',
            )}
          </div>
        ) : null}
      </div>
    );
  };

  return (
    <div className="space-y-4">
      {message ? (
        <div
          role="alert"
          className="flex items-start gap-2 rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300"
        >
          <AlertCircle className="h-5 w-5 shrink-0" aria-hidden="true" />
          <span>{message.text}</span>
        </div>
      ) : null}
      <p className="text-sm text-gray-600 dark:text-gray-400">
        <strong>Humanités</strong> propose deux parcours distincts. Chaque parcours a ses propres sections et
        filières.
      </p>
      <div className="space-y-3">{EDUCATION_TRACKS.map(renderTrack)}</div>
      {generalOn || technicalOn ? (
        <p className="text-sm text-gray-700 dark:text-gray-300">
          <span className="font-medium">Résumé:</span> {generalOn ? `${generalCount} section(s) Général` : ''}
          {generalOn && technicalOn ? ' • ' : ''}
          {technicalOn ? `${technicalCount} section(s) Technique` : ''}
        </p>
      ) : null}
    </div>
  );
}
