import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../../app/session/AuthContext';
import type { SessionSchool } from '../../../app/session/types';
import {
  GET_CURRENT_SCHOOL_BRANDING,
  UPDATE_SCHOOL_BRANDING,
  type SchoolBrandingRecord,
  type UpdateSchoolBrandingInput,
} from '../api/brandingOperations';
import type { SettingsChangeOrigin, SettingsSaveOperation } from '../settingsKit';
import { BrandingSettingsTab } from './BrandingSettingsTab';
import {
  brandingFromRecord,
  brandingSaveInput,
  DEFAULT_BRANDING_SETTINGS,
  type BrandingSettings,
} from './brandingSettings';
import { uploadSchoolImage } from './uploadSchoolImage';

vi.mock('./uploadSchoolImage', () => ({ uploadSchoolImage: vi.fn() }));

// The real cropper needs a canvas; this one applies a fixed crop at once.
vi.mock('../../../app/components/ImageCropperModal', () => ({
  ImageCropperModal: (props: {
    title: string;
    cropShape: string;
    onCropComplete: (url: string) => void;
    onClose: () => void;
  }) => (
    <div role="dialog" aria-label={props.title} data-shape={props.cropShape}>
      <button
        type="button"
        onClick={() => {
          props.onCropComplete('data:image/png;base64,AAAA');
          props.onClose();
        }}
      >
        Appliquer
      </button>
      <button type="button" onClick={props.onClose}>
        Annuler
      </button>
    </div>
  ),
}));

const SCHOOL: SessionSchool = { id: 'sch-1', schoolCode: 'LUM', name: 'Institut Lumière' };

const RECORD: SchoolBrandingRecord & { __typename: 'School' } = {
  __typename: 'School',
  id: 'sch-1',
  schoolCode: 'LUM',
  name: 'Institut Lumière',
  streetNumber: '12',
  streetName: 'Avenue de la Libération',
  quartier: 'Kingabwa',
  commune: 'Limete',
  city: 'Kinshasa',
  address: 'N° 12, Avenue de la Libération, Quartier Kingabwa, Limete, Kinshasa',
  phone: '+243 810 000 001',
  email: 'contact@lumiere.cd',
  logo: null,
  seal: 'http://files/seal.png',
  primaryColor: '#1e3a8a',
  secondaryColor: '#7c3aed',
  accentColor: '#f59e0b',
  motto: 'Savoir et service',
  epstCode: 'EPST-KIN-0457',
  watermarkEnabled: true,
  watermarkOpacity: 15,
  createdAt: null,
  updatedAt: null,
};
const LOADED = brandingFromRecord(RECORD);

const brandingQuery = (record = RECORD): MockedResponse => ({
  request: { query: GET_CURRENT_SCHOOL_BRANDING },
  result: { data: { currentSchool: record } },
});

const { createdAt: _c, ...MUTATION_ANSWER } = RECORD;

function updateMock(
  input: UpdateSchoolBrandingInput,
  outcome: { errors?: string; fails?: string } = {},
): MockedResponse & { called: ReturnType<typeof vi.fn> } {
  const called = vi.fn();
  return {
    request: { query: UPDATE_SCHOOL_BRANDING, variables: { schoolId: 'sch-1', input } },
    ...(outcome.fails
      ? { error: new Error(outcome.fails) }
      : {
          result: () => {
            called();
            return outcome.errors
              ? { data: null, errors: [new GraphQLError(outcome.errors)] }
              : { data: { updateSchoolBranding: MUTATION_ANSWER } };
          },
        }),
    called,
  };
}

function auth(school: SessionSchool | null): AuthContextValue {
  return {
    user: null,
    school,
    token: 't',
    loading: false,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: true,
    hasPageAccess: () => true,
  };
}

interface Recorded {
  changes: { next: BrandingSettings; origin: SettingsChangeOrigin }[];
  reports: string[];
  saveRef: { current: SettingsSaveOperation | null };
}

function Host({ recorded, initial }: { recorded: Recorded; initial: BrandingSettings }) {
  const [settings, setSettings] = useState(initial);
  const [edited, setEdited] = useState(false);
  return (
    <BrandingSettingsTab
      settings={settings}
      onChange={(next, origin = 'edit') => {
        recorded.changes.push({ next, origin });
        setSettings(next);
        if (origin === 'edit') setEdited(true);
      }}
      saveRef={recorded.saveRef}
      onSaveStart={() => recorded.reports.push('start')}
      onSaveComplete={() => recorded.reports.push('complete')}
      onSaveError={() => recorded.reports.push('error')}
      isSaving={false}
      isSaved={false}
      hasUnsavedChanges={edited}
    />
  );
}

function renderTab(
  mocks: MockedResponse[],
  {
    school = SCHOOL,
    initial = DEFAULT_BRANDING_SETTINGS,
  }: { school?: SessionSchool | null; initial?: BrandingSettings } = {},
) {
  const recorded: Recorded = { changes: [], reports: [], saveRef: { current: null } };
  const view = render(
    <MockedProvider mocks={mocks}>
      <AuthContext.Provider value={auth(school)}>
        <Host recorded={recorded} initial={initial} />
      </AuthContext.Provider>
    </MockedProvider>,
  );
  return { recorded, ...view };
}

const ownSaveButton = () => screen.getByRole('button', { name: /Enregistrer les modifications/ });

async function loaded() {
  await screen.findByDisplayValue('Institut Lumière');
}

function chooseFile(kind: 'logo' | 'seal', file: File) {
  fireEvent.change(screen.getByTestId(`${kind}-file`), { target: { files: [file] } });
}

const png = (size = 10) => {
  const file = new File(['x'], 'logo.png', { type: 'image/png' });
  Object.defineProperty(file, 'size', { value: size });
  return file;
};

beforeEach(() => {
  vi.mocked(uploadSchoolImage).mockReset();
});

describe('BrandingSettingsTab loading', () => {
  it('reports a missing school instead of the form and sends nothing', () => {
    const query = vi.fn(() => ({ data: { currentSchool: RECORD } }));
    renderTab([{ request: { query: GET_CURRENT_SCHOOL_BRANDING }, result: query }], { school: null });
    expect(screen.getByText('École non trouvée')).toBeInTheDocument();
    expect(
      screen.getByText("Impossible de charger les paramètres de l'école. Veuillez vous reconnecter."),
    ).toBeInTheDocument();
    expect(query).not.toHaveBeenCalled();
  });

  it('shows the spinner, then puts the record into the form once, as loaded values', async () => {
    const { recorded } = renderTab([brandingQuery()]);
    expect(screen.getByText('Chargement des paramètres...')).toBeInTheDocument();
    await loaded();
    expect(recorded.changes).toEqual([{ next: LOADED, origin: 'load' }]);
    expect(screen.getByDisplayValue('Avenue de la Libération')).toBeInTheDocument();
    expect(screen.getByAltText('Sceau officiel')).toHaveAttribute('src', 'http://files/seal.png');
    expect(within(screen.getByTestId('logo-box')).getByRole('button', { name: /Télécharger/ })).toBeEnabled();
  });

  it.each([
    ['a failed request', { error: new Error('Réseau coupé') }, 'Service injoignable — vérifiez la connexion'],
    ['an answer with errors', { result: { errors: [new GraphQLError('Accès refusé')] } }, 'Accès refusé'],
  ])(
    'after %s shows the reason and "Réessayer", no sample value, and saves nothing',
    async (_n, failure, reason) => {
      const update = updateMock(brandingSaveInput(DEFAULT_BRANDING_SETTINGS));
      const { recorded } = renderTab([
        { request: { query: GET_CURRENT_SCHOOL_BRANDING }, ...failure },
        update,
      ]);
      expect(await screen.findByRole('alert')).toHaveTextContent(reason);
      expect(screen.getByRole('button', { name: /Réessayer/ })).toBeInTheDocument();
      expect(screen.queryByDisplayValue(DEFAULT_BRANDING_SETTINGS.schoolName)).not.toBeInTheDocument();
      expect(screen.queryByRole('button', { name: /Enregistrer les modifications/ })).not.toBeInTheDocument();
      // the page's save button runs the slot: it must send nothing either
      await act(async () => {
        await recorded.saveRef.current?.();
      });
      expect(update.called).not.toHaveBeenCalled();
      expect(recorded.reports).toEqual([]);
      expect(recorded.changes).toEqual([]);
    },
  );

  it('"Réessayer" asks again and then shows the school\'s record', async () => {
    renderTab([
      { request: { query: GET_CURRENT_SCHOOL_BRANDING }, error: new Error('Réseau coupé') },
      brandingQuery(),
    ]);
    fireEvent.click(await screen.findByRole('button', { name: /Réessayer/ }));
    await loaded();
  });

  it('keeps its own save button disabled until an edit', async () => {
    renderTab([brandingQuery()]);
    await loaded();
    expect(ownSaveButton()).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Devise / Slogan'), { target: { value: 'Autre devise' } });
    expect(ownSaveButton()).toBeEnabled();
  });

  it('hides the opacity row while the watermark is off; every edit passes a complete object', async () => {
    const { recorded } = renderTab([brandingQuery()]);
    await loaded();
    expect(screen.getByText('Opacité du filigrane')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('switch', { name: 'Activer le filigrane' }));
    expect(screen.queryByText('Opacité du filigrane')).not.toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Nom de l'école"), { target: { value: 'Lycée Neuf' } });
    expect(recorded.changes.slice(1)).toEqual([
      { next: { ...LOADED, watermarkEnabled: false }, origin: 'edit' },
      { next: { ...LOADED, watermarkEnabled: false, schoolName: 'Lycée Neuf' }, origin: 'edit' },
    ]);
  });
});

describe('BrandingSettingsTab saving', () => {
  it('sends the form, reports start then complete, shows the success and sends the query again', async () => {
    const refetched = vi.fn(() => ({ data: { currentSchool: RECORD } }));
    const edited = { ...LOADED, schoolName: '   ', motto: ' Nouvelle devise ' };
    const update = updateMock(brandingSaveInput(edited));
    const { recorded } = renderTab([
      brandingQuery(),
      update,
      { request: { query: GET_CURRENT_SCHOOL_BRANDING }, result: refetched },
    ]);
    await loaded();
    fireEvent.change(screen.getByLabelText("Nom de l'école"), { target: { value: '   ' } });
    fireEvent.change(screen.getByLabelText('Devise / Slogan'), { target: { value: ' Nouvelle devise ' } });
    fireEvent.click(ownSaveButton());
    expect(await screen.findByText('Modifications enregistrées avec succès')).toBeInTheDocument();
    expect(update.called).toHaveBeenCalledTimes(1);
    expect(recorded.reports).toEqual(['start', 'complete']);
    await waitFor(() => expect(refetched).toHaveBeenCalled());
    // the refetched answer does not touch the form
    expect(screen.getByLabelText('Devise / Slogan')).toHaveValue(' Nouvelle devise ');
  });

  it.each([
    ['refused by the service', { errors: 'Adresse e-mail invalide' }, 'Erreur: Adresse e-mail invalide'],
    ['without an answer', { fails: 'Réseau coupé' }, 'Service injoignable — vérifiez la connexion'],
  ])(
    'through the page slot, %s: reports start then error and shows the reason',
    async (_n, outcome, text) => {
      const { recorded } = renderTab([brandingQuery(), updateMock(brandingSaveInput(LOADED), outcome)]);
      await loaded();
      expect(recorded.saveRef.current).not.toBeNull();
      await act(async () => {
        await recorded.saveRef.current!();
      });
      expect(screen.getByRole('alert')).toHaveTextContent(text);
      expect(recorded.reports).toEqual(['start', 'error']);
    },
  );

  it('empties the save slot when it goes away', async () => {
    const { recorded, unmount } = renderTab([brandingQuery()]);
    await loaded();
    const slot = recorded.saveRef;
    expect(slot.current).toBeTypeOf('function');
    unmount();
    expect(slot.current).toBeNull();
  });
});

describe('BrandingSettingsTab images', () => {
  it.each([
    [
      'a file that is not an image',
      new File(['x'], 'a.pdf', { type: 'application/pdf' }),
      'Veuillez sélectionner une image',
    ],
    ['an image over 5 MB', png(5 * 1024 * 1024 + 1), "L'image ne doit pas dépasser 5MB"],
  ])('refuses %s', async (_n, file, text) => {
    renderTab([brandingQuery()]);
    await loaded();
    chooseFile('logo', file);
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('crops an image of exactly 5 MB, uploads it, stores its address and marks an edit', async () => {
    vi.mocked(uploadSchoolImage).mockResolvedValue('http://files/logo-new.png');
    const update = updateMock({ logo: 'http://files/logo-new.png' });
    const { recorded } = renderTab([brandingQuery(), update, brandingQuery()]);
    await loaded();
    chooseFile('logo', png(5 * 1024 * 1024));
    const cropper = await screen.findByRole('dialog', { name: 'Recadrer le logo' });
    expect(cropper).toHaveAttribute('data-shape', 'round');
    expect(screen.getByTestId('logo-file')).toHaveValue('');
    fireEvent.click(within(cropper).getByText('Appliquer'));
    expect(await screen.findByText('Logo uploadé avec succès')).toBeInTheDocument();
    expect(uploadSchoolImage).toHaveBeenCalledWith('data:image/png;base64,AAAA', 'logo');
    expect(recorded.changes.at(-1)).toEqual({
      next: { ...LOADED, logo: 'http://files/logo-new.png' },
      origin: 'edit',
    });
    expect(screen.getByAltText("Logo de l'école")).toHaveAttribute('src', 'http://files/logo-new.png');
  });

  it('opens the seal cropper with a rectangular frame; cancelling changes nothing', async () => {
    const { recorded } = renderTab([brandingQuery()]);
    await loaded();
    fireEvent.click(within(screen.getByTestId('seal-box')).getByRole('button', { name: /Modifier/ }));
    chooseFile('seal', png());
    const cropper = await screen.findByRole('dialog', { name: 'Recadrer le sceau' });
    expect(cropper).toHaveAttribute('data-shape', 'rect');
    fireEvent.click(within(cropper).getByText('Annuler'));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(uploadSchoolImage).not.toHaveBeenCalled();
    expect(recorded.changes).toHaveLength(1);
  });

  it.each([
    [
      'no access token',
      () => Promise.reject(new Error('Authentication required')),
      [],
      'Session expirée. Veuillez vous reconnecter.',
    ],
    ['an HTTP refusal', () => Promise.reject(new Error('Erreur HTTP 500')), [], 'Erreur: Erreur HTTP 500'],
    ['an empty address', () => Promise.resolve(null), [], 'Erreur: URL de retour vide'],
    [
      'a refused update',
      () => Promise.resolve('http://files/l.png'),
      [updateMock({ logo: 'http://files/l.png' }, { errors: 'Adresse de fichier invalide' })],
      'Erreur: Adresse de fichier invalide',
    ],
  ])('on %s shows the reason and keeps the stored image', async (_n, upload, extra, text) => {
    vi.mocked(uploadSchoolImage).mockImplementation(upload as () => Promise<string | null>);
    const { recorded } = renderTab([brandingQuery(), ...extra]);
    await loaded();
    chooseFile('logo', png());
    fireEvent.click(within(await screen.findByRole('dialog')).getByText('Appliquer'));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(recorded.changes).toHaveLength(1);
    await waitFor(() =>
      expect(
        within(screen.getByTestId('logo-box')).getByRole('button', { name: /Télécharger/ }),
      ).toBeEnabled(),
    );
  });

  it('removes the seal by sending null, then shows the empty box', async () => {
    const update = updateMock({ seal: null });
    const { recorded } = renderTab([brandingQuery(), update, brandingQuery()]);
    await loaded();
    fireEvent.click(within(screen.getByTestId('seal-box')).getByRole('button', { name: /Supprimer/ }));
    expect(await screen.findByText('Sceau supprimé')).toBeInTheDocument();
    expect(update.called).toHaveBeenCalled();
    const last = recorded.changes.at(-1)!;
    expect(last.origin).toBe('edit');
    expect('seal' in last.next).toBe(false);
    expect(
      within(screen.getByTestId('seal-box')).getByRole('button', { name: /Télécharger/ }),
    ).toBeInTheDocument();
  });

  it.each([
    ['refused', { errors: 'Interdit' }, 'Erreur: Interdit'],
    ['failing', { fails: 'Réseau coupé' }, 'Service injoignable — vérifiez la connexion'],
  ])('a %s removal keeps the image', async (_n, outcome, text) => {
    const { recorded } = renderTab([brandingQuery(), updateMock({ seal: null }, outcome)]);
    await loaded();
    fireEvent.click(within(screen.getByTestId('seal-box')).getByRole('button', { name: /Supprimer/ }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(recorded.changes).toHaveLength(1);
    expect(screen.getByAltText('Sceau officiel')).toBeInTheDocument();
  });
});
