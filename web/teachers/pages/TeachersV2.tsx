import { TitledPage } from '../../app/components/PageFrame';

export function TeachersV2() {
  return <TitledPage title="Gestion des Enseignants" />;
}
