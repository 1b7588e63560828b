import { CERTIFICATE_KINDS, type CertificateColour } from '../lib/documentKinds';

const TINTS: Record<CertificateColour, { card: string; icon: string; button: string }> = {
  blue: {
    card: 'border-blue-200 bg-blue-50/60 dark:border-blue-900 dark:bg-blue-950/30',
    icon: 'bg-blue-100 text-blue-600 dark:bg-blue-900/50 dark:text-blue-300',
    button: 'bg-blue-600 hover:bg-blue-700',
  },
  green: {
    card: 'border-green-200 bg-green-50/60 dark:border-green-900 dark:bg-green-950/30',
    icon: 'bg-green-100 text-green-600 dark:bg-green-900/50 dark:text-green-300',
    button: 'bg-green-600 hover:bg-green-700',
  },
  yellow: {
    card: 'border-yellow-200 bg-yellow-50/60 dark:border-yellow-900 dark:bg-yellow-950/30',
    icon: 'bg-yellow-100 text-yellow-600 dark:bg-yellow-900/50 dark:text-yellow-300',
    button: 'bg-yellow-500 hover:bg-yellow-600',
  },
  purple: {
    card: 'border-purple-200 bg-purple-50/60 dark:border-purple-900 dark:bg-purple-950/30',
    icon: 'bg-purple-100 text-purple-600 dark:bg-purple-900/50 dark:text-purple-300',
    button: 'bg-purple-600 hover:bg-purple-700',
  },
};

export function CertificatesTab() {
  return (
    <section aria-labelledby="certificates-title">
      <h2 id="certificates-title" className="text-2xl font-bold text-gray-900 dark:text-white">
        Certificats & Attestations
      </h2>
      <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
        Générez des documents administratifs pour vos élèves
      </p>
      <div className="mt-6 grid grid-cols-1 gap-4 md:grid-cols-2">
        {CERTIFICATE_KINDS.map((kind) => {
          const tint = TINTS[kind.colour];
          const Icon = kind.icon;
          return (
            <article
              key={kind.type}
              data-testid="certificate-card"
              className={`flex flex-col gap-3 rounded-xl border p-5 ${tint.card}`}
            >
              <span className={`w-fit rounded-lg p-2.5 ${tint.icon}`}>
                <Icon className="h-6 w-6" aria-hidden="true" />
              </span>
              <div>
                <h3 className="font-semibold text-gray-900 dark:text-white">{kind.title}</h3>
                <p className="mt-1 text-sm text-gray-600 dark:text-gray-400">{kind.description}</p>
              </div>
              <button
                type="button"
                className={`mt-auto w-fit rounded-lg px-4 py-2 text-sm font-medium text-white ${tint.button}`}
              >
                Générer
              </button>
            </article>
          );
        })}
      </div>
    </section>
  );
}
