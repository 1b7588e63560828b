import { TitledPage } from '../../app/components/PageFrame';

export function StudentsV2() {
  return <TitledPage title="Gestion des Élèves" />;
}
