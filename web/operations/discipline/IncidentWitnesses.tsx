import { Users, X } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { FIELD_CLASS } from './fieldStyles';

/** The witnesses named so far, one added by "Ajouter" or Enter, each removable. */
export function IncidentWitnesses({
  witnesses,
  setWitnesses,
}: {
  witnesses: readonly string[];
  setWitnesses: (change: (current: string[]) => string[]) => void;
}) {
  const [witnessText, setWitnessText] = useState('');

  const addWitness = () => {
    const name = witnessText.trim();
    if (name === '') return;
    setWitnesses((current) => [...current, name]);
    setWitnessText('');
  };

  const onWitnessKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    addWitness();
  };

  return (
    <div>
      <label htmlFor="incident-witness" className="mb-1 block text-sm font-medium">
        Témoins (optionnel)
      </label>
      <div className="flex gap-2">
        <div className="relative flex-1">
          <Users className="absolute top-2.5 left-3 h-4 w-4 text-gray-400" aria-hidden="true" />
          <input
            id="incident-witness"
            type="text"
            value={witnessText}
            onChange={(event) => setWitnessText(event.target.value)}
            onKeyDown={onWitnessKey}
            placeholder="Nom du témoin..."
            className={`${FIELD_CLASS} pl-9`}
          />
        </div>
        <button
          type="button"
          onClick={addWitness}
          className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
        >
          Ajouter
        </button>
      </div>
      {witnesses.length > 0 && (
        <ul className="mt-2 flex flex-wrap gap-2" aria-label="Témoins">
          {witnesses.map((name, index) => (
            <li
              key={`${index}-${name}`}
              className="inline-flex items-center gap-1 rounded-full bg-gray-100 px-3 py-1 text-sm dark:bg-gray-800"
            >
              {name}
              <button
                type="button"
                aria-label={`Retirer ${name}`}
                onClick={() => setWitnesses((current) => current.filter((_, position) => position !== index))}
                className="text-gray-500 hover:text-red-600"
              >
                <X className="h-3.5 w-3.5" aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
