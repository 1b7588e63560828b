import { TitledPage } from '../../app/components/PageFrame';

export function GradesV2() {
  return <TitledPage title="Notes & Évaluations" />;
}
