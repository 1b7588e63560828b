import { Layers } from 'lucide-react';
import { previewClassCode, previewClassName } from '../classes/classNaming';
import type { TeacherChoice } from '../types/classes';
import { Block, control, DivisionLetter, divisionCounts, TeacherOptions } from './classFormParts';
import { DIVISION_LETTERS } from './classVisuals';

/** The switch to several divisions at once, and the letters to create, existing ones marked. */
export function DivisionPicker({
  multi,
  onToggleMulti,
  letters,
  exists,
  toggleLetter,
  error,
}: {
  multi: boolean;
  onToggleMulti: () => void;
  letters: string[];
  exists: (letter: string) => boolean;
  toggleLetter: (letter: string) => void;
  error?: string;
}) {
  const sortedLetters = [...letters].sort();
  const freshCount = sortedLetters.filter((l) => !exists(l)).length;
  const existingCount = sortedLetters.length - freshCount;
  return (
    <div className="space-y-3">
      <button
        type="button"
        aria-pressed={multi}
        onClick={onToggleMulti}
        className={`inline-flex items-center gap-2 rounded-lg border px-3 py-2 text-sm font-medium ${
          multi
            ? 'border-blue-500 bg-blue-50 text-blue-700 dark:bg-blue-900/30 dark:text-blue-300'
            : 'border-gray-300 text-gray-700 dark:border-gray-600 dark:text-gray-200'
        }`}
      >
        <Layers className="h-4 w-4" aria-hidden="true" />
        {multi ? 'Mode multi-divisions activé' : 'Créer plusieurs divisions à la fois'}
      </button>
      {multi && (
        <>
          <p className="text-sm text-gray-600 dark:text-gray-400">
            Sélectionnez les divisions à créer. Toutes les classes auront les mêmes paramètres.
          </p>
          <div className="flex flex-wrap gap-2" role="group" aria-label="Divisions">
            {DIVISION_LETTERS.map((letter) => {
              const chosen = letters.includes(letter);
              const known = exists(letter);
              return (
                <DivisionLetter
                  key={letter}
                  letter={letter}
                  chosen={chosen}
                  known={known}
                  knownHint="Classe existante"
                  onToggle={() => toggleLetter(letter)}
                />
              );
            })}
          </div>
          <p
            data-testid="division-summary"
            className={`text-sm ${existingCount === letters.length ? 'text-amber-600' : 'text-gray-600 dark:text-gray-300'}`}
          >
            {divisionCounts(freshCount, existingCount)}: {sortedLetters.join(', ')}
          </p>
          {error && (
            <p role="alert" className="text-xs text-red-600">
              {error}
            </p>
          )}
        </>
      )}
    </div>
  );
}

/** The classes about to be created, each with its own titulaire, or one for all. */
export function DivisionPreview({
  niveau,
  section,
  letters,
  teachers,
  letterTitulaires,
  setLetterTitulaires,
}: {
  niveau: string;
  section: string | undefined;
  letters: string[];
  teachers: TeacherChoice[];
  letterTitulaires: Record<string, string | null>;
  setLetterTitulaires: (
    update: (current: Record<string, string | null>) => Record<string, string | null>,
  ) => void;
}) {
  const sortedLetters = [...letters].sort();
  return (
    <Block title={`Aperçu des classes à créer (${letters.length})`}>
      <div className="overflow-hidden rounded-lg border border-gray-200 dark:border-gray-700">
        <table className="w-full text-sm">
          <thead className="bg-gray-50 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
            <tr>
              <th className="px-3 py-2">Nom de la classe</th>
              <th className="px-3 py-2">Code</th>
              <th className="px-3 py-2">Titulaire</th>
            </tr>
          </thead>
          <tbody>
            {sortedLetters.map((letter) => (
              <tr key={letter} className="border-t border-gray-100 dark:border-gray-700">
                <td className="px-3 py-2 text-gray-900 dark:text-white">
                  {previewClassName(niveau, letter, section)}
                </td>
                <td className="px-3 py-2 font-mono text-gray-700 dark:text-gray-300">
                  {previewClassCode(niveau, letter, section)}
                </td>
                <td className="px-3 py-2">
                  <select
                    aria-label={`Titulaire de la division ${letter}`}
                    value={letterTitulaires[letter] ?? ''}
                    onChange={(e) =>
                      setLetterTitulaires((current) => ({
                        ...current,
                        [letter]: e.target.value || null,
                      }))
                    }
                    className={control}
                  >
                    <option value="">Aucun titulaire</option>
                    <TeacherOptions teachers={teachers} />
                  </select>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {teachers.length > 0 && letters.length > 1 && (
        <label className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
          Appliquer à tous...
          <select
            value=""
            onChange={(e) => {
              const id = e.target.value === '__none__' ? null : e.target.value;
              setLetterTitulaires(() => Object.fromEntries(letters.map((l) => [l, id])));
            }}
            className={`${control} max-w-xs`}
          >
            <option value="" disabled>
              Appliquer à tous...
            </option>
            <option value="__none__">Aucun titulaire</option>
            <TeacherOptions teachers={teachers} />
          </select>
        </label>
      )}
      <p className="text-xs text-gray-500">
        💡 Vous pouvez assigner un titulaire différent à chaque division, ou utiliser "Appliquer à tous" pour
        le même titulaire.
      </p>
    </Block>
  );
}
