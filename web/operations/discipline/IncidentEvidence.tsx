import { Camera, File as FileIcon, Trash2, Upload } from 'lucide-react';
import { useRef, useState, type ChangeEvent, type DragEvent } from 'react';

/** The evidence files, picked or dropped (pictures and PDF only), each removable. */
export function IncidentEvidence({
  evidence,
  setEvidence,
}: {
  evidence: readonly File[];
  setEvidence: (change: (current: File[]) => File[]) => void;
}) {
  const [dragging, setDragging] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);

  const appendEvidence = (files: readonly File[]) => {
    // The picker's filter, kept for dropped files as well.
    const accepted = files.filter(
      (file) => file.type.startsWith('image/') || file.type === 'application/pdf',
    );
    if (accepted.length > 0) setEvidence((current) => [...current, ...accepted]);
  };

  const addFiles = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    event.target.value = '';
    appendEvidence(files);
  };

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    setDragging(true);
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    appendEvidence(Array.from(event.dataTransfer.files));
  };

  const removeEvidence = (index: number) => {
    setEvidence((current) => current.filter((_, position) => position !== index));
  };

  return (
    <div>
      <p className="mb-1 text-sm font-medium">Preuves (photos, documents)</p>
      <div
        data-testid="evidence-zone"
        onDragOver={onDragOver}
        onDragLeave={() => setDragging(false)}
        onDrop={onDrop}
        className={`rounded-lg border-2 border-dashed p-4 ${dragging ? 'border-orange-400 bg-orange-50 dark:bg-orange-900/20' : 'border-gray-300 dark:border-gray-600'}`}
      >
        <input
          ref={fileInput}
          type="file"
          accept="image/*,application/pdf"
          multiple
          hidden
          data-testid="evidence-input"
          onChange={addFiles}
        />
        {evidence.length === 0 ? (
          <div className="flex flex-col items-center gap-2 text-center text-sm text-gray-500">
            <Upload className="h-8 w-8 text-gray-400" aria-hidden="true" />
            <p>Glissez des fichiers ou cliquez pour sélectionner</p>
            <button
              type="button"
              onClick={() => fileInput.current?.click()}
              className="inline-flex items-center gap-2 rounded-lg bg-orange-500 px-4 py-2 font-medium text-white hover:bg-orange-600"
            >
              <Camera className="h-4 w-4" aria-hidden="true" />
              Ajouter des preuves
            </button>
          </div>
        ) : (
          <div className="space-y-2">
            <ul className="space-y-1" aria-label="Preuves">
              {evidence.map((file, index) => (
                <li key={`${index}-${file.name}`} className="flex items-center gap-2 text-sm">
                  <FileIcon className="h-4 w-4 text-gray-400" aria-hidden="true" />
                  <span className="flex-1 truncate">{file.name}</span>
                  <button
                    type="button"
                    aria-label={`Retirer ${file.name}`}
                    onClick={() => removeEvidence(index)}
                    className="text-gray-500 hover:text-red-600"
                  >
                    <Trash2 className="h-4 w-4" aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
            <button
              type="button"
              onClick={() => fileInput.current?.click()}
              className="text-sm font-medium text-orange-600 hover:underline"
            >
              + Ajouter d&apos;autres fichiers
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
